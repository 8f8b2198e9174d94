// Turns the integer ("fast") LSTM network of a Tesseract language file into
// a float one that lstmtraining can continue to train, with Adam.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace qm::training {

enum class LstmConvertStatus { kConverted, kAlreadyFloat, kBadModel };

// Converts one serialised LSTM recogniser (the "lstm" component of a language
// file that keeps its character set in its own components). `out` receives
// the float recogniser; `error` says what is wrong with a bad model.
LstmConvertStatus ConvertLstmToFloat(const std::vector<uint8_t> &lstm, std::vector<uint8_t> &out,
                                     std::string &error);

// The same for a whole .traineddata file; every other component is kept.
LstmConvertStatus ConvertTraineddataToFloat(const std::vector<uint8_t> &file,
                                            std::vector<uint8_t> &out, std::string &error);

}  // namespace qm::training

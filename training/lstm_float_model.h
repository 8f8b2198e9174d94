// Turns the integer ("fast") LSTM network of a Tesseract language file into
// a float one that lstmtraining can continue to train, with Adam.
#pragma once

#include <cstddef>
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

// One float weight matrix inside a serialised network: `count` doubles from
// byte `offset` (its update arrays are not part of it).
struct WeightSpan {
    size_t offset = 0;
    size_t count = 0;
};

// The weight matrices of a float network, in order; false (and `error`) for
// an integer or damaged one.
bool FloatWeightSpans(const std::vector<uint8_t> &lstm, std::vector<WeightSpan> &spans,
                      std::string &error);

}  // namespace qm::training

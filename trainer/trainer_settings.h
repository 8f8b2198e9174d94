// The trainer dialog's settings with their defaults and load-time checks.
#pragma once

#include <string>

namespace qm::trainer {

inline constexpr const char *kKeySplitRow = "split_row";
inline constexpr const char *kKeySplitCol = "split_col";
inline constexpr const char *kKeyBinaryType = "binary_type";
inline constexpr const char *kKeySamplePath = "sample_path";
inline constexpr const char *kKeyDictPath = "dict_path";
inline constexpr const char *kKeyThpos = "thpos";
inline constexpr const char *kKeyThmax = "thmax";
inline constexpr const char *kKeyPsm = "psm";
inline constexpr const char *kKeyTrainPsm = "train_psm";
inline constexpr const char *kKeySplitType = "splittype";
inline constexpr const char *kKeyOcrCmd = "ocrcmd";
inline constexpr const char *kKeyEngine = "engine";
inline constexpr const char *kKeyLstmIterations = "lstm_iterations";
inline constexpr int kDefaultLstmIterations = 100;
inline constexpr int kMaxLstmIterations = 100000;
inline constexpr const char *kKeyLstmLibraryChars = "lstm_library_chars";

struct TrainerSettings {
    int splitRow = 1;        // row gap of the projection split, >= 1
    int splitCol = 1;        // column gap, >= 1
    int binaryType = 6;      // index of the method list, always 0..7 after loading
    std::string samplePath;  // narrow text
    std::string dictPath;    // narrow text
    int thpos = 150;
    int thmax = 255;
    int psm = 6;
    int trainPsm = 8;
    int splitType = 3;
    int ocrCmd = 0;  // 0 or 1 selects; anything else leaves the list without selection
    int engine = 3;
    int lstmIterations = kDefaultLstmIterations;  // 1..kMaxLstmIterations after loading
    bool lstmLibraryChars = false;  // the LSTM file reads only the library's characters
};

// Reads every setting with its default, then applies the load-time checks
// (a binary_type outside 0..7 becomes 6).
TrainerSettings LoadTrainerSettings();

// Writes the settings back in the dialog's closing order; an empty path is
// not written, nor are the LSTM iterations and the library-characters choice
// while they keep their defaults and the file never held them (so the file
// holds the usual members only).
void SaveTrainerSettings(const TrainerSettings &settings);

}  // namespace qm::trainer

// Contents of the trainer dialog's drop-down lists (the method list is in
// threshold_types.h). Texts are UTF-8.
#pragma once

#include <array>
#include <string>
#include <vector>

namespace qm::quillmark {

inline constexpr std::array<const char *, 5> kSplitTypeNames = {
    "RIL_BLOCK", "RIL_PARA", "RIL_TEXTLINE", "RIL_WORD", "RIL_SYMBOL"};
inline constexpr std::array<const char *, 2> kOcrCmdNames = {"ocrTextEx", "ocrTextExJ"};
inline constexpr std::array<const char *, 2> kTrainKindNames = {"普通训练", "深度训练"};
inline constexpr std::array<const char *, 2> kTrainTemplateNames = {"英语模板", "中文模板"};
inline constexpr std::array<const char *, 4> kEngineNames = {
    "OEM_TESSERACT_ONLY", "OEM_LSTM_ONLY", "OEM_TESSERACT_LSTM_COMBINED", "OEM_DEFAULT"};
inline constexpr int kPsmCount = 13;  // "0" to "12"

// The base language for the selection of the training template list.
inline const char *TrainLanguage(int templateIndex) {
    return templateIndex == 0 ? "eng" : "chi_sim";
}

// "0" .. "12".
std::vector<std::string> PsmItems();

}  // namespace qm::quillmark

/*
 * Decides what the trainer dialog does and says, as functions that keep no state between calls and
 * get all they need as arguments.
 */
#include "quillmark/dialog_logic.h"

#include <cstdio>
#include <cstdlib>

#include "base/text_convert.h"
#include "training/train_job.h"

namespace qm::quillmark {

SplitRequest CheckSplitGaps(const std::string &rowText, const std::string &colText) {
    SplitRequest request;
    // atoi gives 0 for an empty or non-numeric text, so those end in the same message as a gap of
    // 0.
    request.rowGap = std::atoi(rowText.c_str());
    request.colGap = std::atoi(colText.c_str());
    if (request.rowGap <= 0 || request.colGap <= 0) request.message = kMsgGapsPositive;
    return request;
}

const char *CheckTrainingStart(bool samplesEmpty, bool dictPathEmpty) {
    // Samples come first: with both missing, the message about samples is shown.
    if (samplesEmpty) return kMsgNoSamples;
    if (dictPathEmpty) return kMsgNoDictPath;
    return nullptr;
}

std::string TrainingDoneMessage(int result, const std::string &output) {
    if (result == training::kTrainDone) return base::Utf8ToAnsi(kMsgTrainingDone);
    if (result != training::kTrainSamplesLost) return output;
    std::string text = output;
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    // The trailing line ends are gone by now; otherwise the last newline would be found and the
    // result be empty. "a\nb\r\n" gives "b", and a text of one line is returned whole.
    const size_t newline = text.rfind('\n');
    return newline == std::string::npos ? text : text.substr(newline + 1);
}

std::string RangeText(const imaging::PixelRect &rect) {
    // Four integers of up to 11 characters, three commas and the terminator need 48 bytes.
    char text[64];
    std::snprintf(text, sizeof text, "%d,%d,%d,%d", rect.left, rect.top, rect.right, rect.bottom);
    return text;
}

std::string DictPathWithExtension(const std::string &narrowPath) {
    static const std::string kExtension = ".traineddata";
    // The size test keeps the subtraction from wrapping round for a path shorter than the
    // extension.
    if (narrowPath.size() >= kExtension.size() &&
        narrowPath.compare(narrowPath.size() - kExtension.size(), kExtension.size(), kExtension) ==
            0)
        return narrowPath;
    return narrowPath + kExtension;
}

std::string WildcardOf(const char *filter) {
    std::string text = filter;
    while (!text.empty() && text.back() == '|') text.pop_back();
    return text;
}

}  // namespace qm::quillmark

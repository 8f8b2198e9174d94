// What the trainer dialog's handlers decide, apart from the window: the
// checks before splitting, training and testing, and the texts it shows.
#pragma once

#include <optional>
#include <string>

#include "imaging/pixel_rect.h"

namespace qm::quillmark {

// Messages of the dialog, UTF-8.
inline constexpr const char *kMsgGapsPositive = "分割的行列必须大于0";
inline constexpr const char *kMsgLoadPictureFirst = "请先加载一张图片";
inline constexpr const char *kMsgNoSamples = "请先分割出样本";
inline constexpr const char *kMsgNoDictPath = "请设置需要导出的字库的路径";
inline constexpr const char *kMsgTrainingDone = "训练完成";
inline constexpr const char *kMsgNoDict = "没有设置字库";
inline constexpr const char *kMsgCaptureFirst = "请先截图";

inline constexpr const char *kPictureFilter = "PNG Files (*.png)|*.png|BMP Files (*.bmp)|*.bmp||";
inline constexpr const char *kSampleFilter = "样本文件 (*.txt)|*.txt||";
inline constexpr const char *kDictFilter = "字库文件 (*.traineddata)|*.traineddata||";
inline constexpr const char *kAboutMenuText = "关于 quillmark(&A)...";

// Gaps of the projection split from the two edits' texts, or the message to show.
struct SplitRequest {
    int rowGap = 0;
    int colGap = 0;
    const char *message = nullptr;  // set when the split must not run
};
SplitRequest CheckSplitGaps(const std::string &rowText, const std::string &colText);

// The first failing check of the training start, or null to go on.
const char *CheckTrainingStart(bool samplesEmpty, bool dictPathEmpty);

// What the dialog shows when a training job ends (narrow ANSI): "训练完成"
// for a file trained from every sample, the job's last line ("N of M
// samples learnt; not learnt: ...") when the file was written without some
// of them, and the collected output for every failure.
std::string TrainingDoneMessage(int result, const std::string &output);

// "%d,%d,%d,%d" of a rectangle: left, top, right, bottom.
std::string RangeText(const imaging::PixelRect &rect);

// The destination path as chosen, with ".traineddata" appended unless its
// narrow form already ends with it (case-sensitive).
std::string DictPathWithExtension(const std::string &narrowPath);

// An MFC-style filter ("a|b|c|d||") as a wx wildcard ("a|b|c|d").
std::string WildcardOf(const char *filter);

}  // namespace qm::quillmark

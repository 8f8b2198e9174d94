// Fixed user-interface texts of the tester, UTF-8.
#pragma once

#include <cstddef>
#include <string>

namespace qm::vantor {

inline constexpr const char *kTesterCaption = "神经OCR测试工具";
// The caption after a run: the run's time and how many lines it found.
std::string RunCaption(double seconds, std::size_t lines);
inline constexpr const char *kTesterProgramName = "vantor";
inline constexpr const char *kParametersGroup = "参数配置";
inline constexpr const char *kMaxSideLenLabel = "maxsidelen:";
inline constexpr const char *kPaddingLabel = "padding:";
inline constexpr const char *kBoxScoreLabel = "boxscore:";
inline constexpr const char *kBoxThreshLabel = "boxthresh:";
inline constexpr const char *kClipRatioLabel = "clipratio:";
inline constexpr const char *kDirectionDetectLabel = "文字方向检测:";
inline constexpr const char *kAngleVoteLabel = "角度投票:";
inline constexpr const char *kCaptureButton = "截图";
inline constexpr const char *kRecognizeButton = "识别测试";
inline constexpr const char *kSnippetButton = "生成代码";
inline constexpr const char *kSaveButton = "保存参数";
inline constexpr const char *kAboutEntry = "关于 vantor(&A)...";
inline constexpr const char *kCaptureFirst = "请先截图然后再测试";
inline constexpr const char *kTestFirst = "请先测试一次";

}  // namespace qm::vantor

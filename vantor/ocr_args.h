// The tester's seven recognition parameters: the run record, the slider positions they come
// from, their mirrors, and the 40-byte file "ocrargs" that stores the positions.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace qm::vantor {

// One recognition run. Created zero-filled, then filled field by field.
struct OcrArgs {
    std::int32_t maxsidelen = 0;
    std::int32_t padding = 0;
    float boxscore = 0;
    float boxthresh = 0;
    float clipratio = 0;
    bool anglevote = false;
    bool directiondetect = false;
    const unsigned char *pixels = nullptr;  // R, G, B, unused per pixel; not owned
    std::int32_t width = 0;
    std::int32_t height = 0;
};

// What the sliders and check boxes hold, and what the file stores.
struct ArgsPositions {
    int maxSideLen = 0;
    int padding = 50;
    int boxScore = 60;
    int boxThresh = 30;
    int clipRatio = 20;
    bool angleVote = true;
    bool directionDetect = true;
};

inline constexpr int kPercentSliderMax = 100;  // maxsidelen, padding, boxscore, boxthresh
inline constexpr int kClipRatioSliderMax = 30;
inline constexpr std::size_t kArgsFileSize = 40;
inline constexpr const char *kArgsFileName = "ocrargs";

// The maxsidelen of a run: the larger of 9/10 of the client width and height, times the
// slider position / 100 (as a 32-bit float), truncated.
int MaxSideLenValue(int clientWidth, int clientHeight, int position);

// Texts of the read-only edits that mirror the five sliders' values (maxsidelen,
// padding, boxscore, boxthresh, clipratio).
std::array<std::string, 5> MirrorTexts(const ArgsPositions &positions, int clientWidth,
                                       int clientHeight);

// The leading decimal digits of a text as a number; 0 without any.
int LeadingInteger(const std::string &text);

// Fills the seven parameter fields of a run from the controls; maxSideMirror is the text
// of the maxsidelen mirror edit.
void CollectArgs(OcrArgs &args, const ArgsPositions &positions, const std::string &maxSideMirror);

std::array<std::uint8_t, kArgsFileSize> EncodeArgsFile(const ArgsPositions &positions);
// Positions from file bytes; false (positions unchanged) unless there are exactly 40.
bool DecodeArgsFile(const std::vector<std::uint8_t> &bytes, ArgsPositions &positions);

// Reads the file over positions; a missing, unreadable or wrongly sized file leaves them.
bool ReadArgsFile(const std::string &path, ArgsPositions &positions);
bool WriteArgsFile(const std::string &path, const ArgsPositions &positions);

}  // namespace qm::vantor

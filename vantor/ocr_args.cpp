/*
 * Converts the tester's slider positions into run parameters, display texts and the stored file.
 * Positions are the common form: CollectArgs and MirrorTexts divide them by 100 or 10, while
 * EncodeArgsFile stores them undivided. The maxsidelen value takes a detour, since MirrorTexts
 * writes it as text and CollectArgs reads it back from such a text. Loading brings each number
 * into its slider's range, so a changed slider maximum also changes what an older file yields.
 */
#include "vantor/ocr_args.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <limits>

#include "base/atomic_file.h"

namespace qm::vantor {

namespace {

// Divides in double and rounds once to float, so position 60 with divisor 100 gives the float
// nearest 0.6.
float Quotient(int position, double divisor) {
    return static_cast<float>(position / divisor);
}

std::string Format(const char *format, double value) {
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

// Lowest byte first on any machine: 258 becomes 2, 1, 0, 0. The unsigned copy keeps the shifts
// well defined for negative values.
void PutInt32(std::uint8_t *at, std::int32_t value) {
    const auto bits = static_cast<std::uint32_t>(value);
    for (int i = 0; i < 4; ++i) at[i] = static_cast<std::uint8_t>(bits >> (8 * i));
}

void PutFloat32(std::uint8_t *at, float value) {
    std::uint32_t bits = 0;
    static_assert(sizeof bits == sizeof value, "float is 32 bits");
    // Copies the bit pattern instead of converting the number, so 60.0 is stored as its float bits
    // and not as the integer 60.
    std::memcpy(&bits, &value, sizeof bits);
    PutInt32(at, static_cast<std::int32_t>(bits));
}

std::uint32_t GetUint32(const std::uint8_t *at) {
    std::uint32_t bits = 0;
    // Widened before the shift, because a byte of 128 or more moved up by 24 would overflow a
    // signed int.
    for (int i = 0; i < 4; ++i) bits |= static_cast<std::uint32_t>(at[i]) << (8 * i);
    return bits;
}

float GetFloat32(const std::uint8_t *at) {
    const std::uint32_t bits = GetUint32(at);
    float value = 0;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// A slider keeps a position inside its range.
int Clamp(long long position, int maximum) {
    return static_cast<int>(std::clamp<long long>(position, 0, maximum));
}

// A float field truncated toward zero; values no int can hold (NaN, huge) land at an end.
int TruncatedPosition(float value, int maximum) {
    // NaN compares false with everything, so it would slip past both range checks into the cast,
    // which is undefined for it.
    if (std::isnan(value)) return 0;
    // Both ends are settled before the cast. With a maximum of 30, 30.9 gives 30 here, while 29.9
    // is cut to 29 below.
    if (value >= static_cast<float>(maximum)) return maximum;
    if (value <= 0.0f) return 0;
    return static_cast<int>(value);
}

}  // namespace

// A 1000 x 600 client area at position 70 gives 900 and 540, then 900 times the float 0.7. That
// float lies just below 0.7, so the result is cut to 629, not 630.
int MaxSideLenValue(int clientWidth, int clientHeight, int position) {
    const int a = 9 * clientWidth / 10;
    const int b = 9 * clientHeight / 10;
    const int longer = a > b ? a : b;
    const float ratio = Quotient(position, 100.0);
    return static_cast<int>(static_cast<double>(longer) * static_cast<double>(ratio));
}

std::array<std::string, 5> MirrorTexts(const ArgsPositions &positions, int clientWidth,
                                       int clientHeight) {
    // The one-decimal texts are coarser than the values a run uses: boxscore position 65 shows as
    // "0.6" but runs as 0.65.
    return {std::to_string(MaxSideLenValue(clientWidth, clientHeight, positions.maxSideLen)),
            std::to_string(positions.padding), Format("%.1f", Quotient(positions.boxScore, 100.0)),
            Format("%.1f", Quotient(positions.boxThresh, 100.0)),
            Format("%.1f", Quotient(positions.clipRatio, 10.0))};
}

// "1280px" gives 1280; "-5" gives 0, as a sign is no digit.
int LeadingInteger(const std::string &text) {
    long long value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') break;
        // Capped after every digit, so the next multiplication by 10 can't overflow long long
        // however long the text is.
        value = std::min<long long>(value * 10 + (c - '0'), std::numeric_limits<int>::max());
    }
    return static_cast<int>(value);
}

// Leaves the pixel pointer, width and height as they are. maxsidelen comes from the text alone;
// positions.maxSideLen isn't read here.
void CollectArgs(OcrArgs &args, const ArgsPositions &positions, const std::string &maxSideMirror) {
    args.maxsidelen = LeadingInteger(maxSideMirror);
    args.padding = positions.padding;
    args.boxscore = Quotient(positions.boxScore, 100.0);
    args.boxthresh = Quotient(positions.boxThresh, 100.0);
    args.clipratio = Quotient(positions.clipRatio, 10.0);
    args.anglevote = positions.angleVote;
    args.directiondetect = positions.directionDetect;
}

// Two integers at 0 and 4, three floats at 8, 12 and 16, two flag bytes at 20 and 21. The
// remaining bytes stay zero. Any change here needs the same change in DecodeArgsFile.
std::array<std::uint8_t, kArgsFileSize> EncodeArgsFile(const ArgsPositions &positions) {
    std::array<std::uint8_t, kArgsFileSize> bytes{};
    PutInt32(&bytes[0], positions.maxSideLen);
    PutInt32(&bytes[4], positions.padding);
    // The position itself goes in as a float, 60.0 and not 0.6.
    PutFloat32(&bytes[8], static_cast<float>(positions.boxScore));
    PutFloat32(&bytes[12], static_cast<float>(positions.boxThresh));
    PutFloat32(&bytes[16], static_cast<float>(positions.clipRatio));
    bytes[20] = positions.angleVote ? 1 : 0;
    bytes[21] = positions.directionDetect ? 1 : 0;
    return bytes;
}

bool DecodeArgsFile(const std::vector<std::uint8_t> &bytes, ArgsPositions &positions) {
    // Comes before the first assignment, so a wrong size leaves the positions untouched and the
    // fixed indices below stay in range.
    if (bytes.size() != kArgsFileSize) return false;
    const auto int32At = [&](size_t at) {
        return static_cast<std::int32_t>(GetUint32(&bytes[at]));
    };
    // A stored 250 becomes 100 and a negative number 0.
    positions.maxSideLen = Clamp(int32At(0), kPercentSliderMax);
    positions.padding = Clamp(int32At(4), kPercentSliderMax);
    positions.boxScore = TruncatedPosition(GetFloat32(&bytes[8]), kPercentSliderMax);
    positions.boxThresh = TruncatedPosition(GetFloat32(&bytes[12]), kPercentSliderMax);
    positions.clipRatio = TruncatedPosition(GetFloat32(&bytes[16]), kClipRatioSliderMax);
    // Any nonzero byte counts as on, though EncodeArgsFile writes only 0 or 1.
    positions.angleVote = bytes[20] != 0;
    positions.directionDetect = bytes[21] != 0;
    return true;
}

bool ReadArgsFile(const std::string &path, ArgsPositions &positions) {
    std::ifstream file(path, std::ios::binary | std::ios::ate);
    if (!file) return false;
    // The file was opened at its end, so this position is its size; a failed tellg gives -1 and is
    // refused too.
    const std::streamoff size = file.tellg();
    if (size != static_cast<std::streamoff>(kArgsFileSize)) return false;
    std::vector<std::uint8_t> bytes(kArgsFileSize);
    // Back to the start, or the read would find nothing.
    file.seekg(0);
    if (!file.read(reinterpret_cast<char *>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size())))
        return false;
    return DecodeArgsFile(bytes, positions);
}

bool WriteArgsFile(const std::string &path, const ArgsPositions &positions) {
    // Replaced whole or not at all: a failed save keeps the previous file.
    const auto bytes = EncodeArgsFile(positions);
    // Built from the iterator range, so zero bytes don't cut the string short.
    return base::ReplaceFileContents(path, std::string(bytes.begin(), bytes.end()));
}

}  // namespace qm::vantor

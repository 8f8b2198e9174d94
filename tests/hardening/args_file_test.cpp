// The tester's parameter file "ocrargs" in every size from 0 to 64 bytes and
// with every kind of float and integer in its fields.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "tests/support/temp_folder.h"
#include "vantor/ocr_args.h"

using namespace qm::vantor;

namespace {

// Compares field by field, so a field added to ArgsPositions must be added here too, or a rejected
// file that changes it would go unnoticed.
bool SameArgs(const ArgsPositions &a, const ArgsPositions &b) {
    return a.maxSideLen == b.maxSideLen && a.padding == b.padding && a.boxScore == b.boxScore &&
           a.boxThresh == b.boxThresh && a.clipRatio == b.clipRatio && a.angleVote == b.angleVote &&
           a.directionDetect == b.directionDetect;
}

// Holds for defaults as well as decoded values, so the size test can call it whether or not the
// file was taken.
void ExpectInRange(const ArgsPositions &p) {
    for (int position : {p.maxSideLen, p.padding, p.boxScore, p.boxThresh}) {
        EXPECT_GE(position, 0);
        EXPECT_LE(position, kPercentSliderMax);
    }
    EXPECT_GE(p.clipRatio, 0);
    EXPECT_LE(p.clipRatio, kClipRatioSliderMax);
}

TEST(ArgsFile, EverySizeFrom0To64Bytes) {
    TempFolder folder;
    const std::string path = folder.File("ocrargs");
    // The fixed seed gives the same random bytes on every run, so a failing size can be
    // reproduced.
    std::mt19937 random(3);
    for (size_t size = 0; size <= 64; ++size) {
        SCOPED_TRACE(size);
        for (int pattern = 0; pattern < 4; ++pattern) {
            std::string bytes(size, '\0');
            // Pattern 0 is all zeros, 1 is all 0xFF, which makes each float a NaN and each int32
            // -1, and 2 and 3 are random.
            for (char &b : bytes)
                b = static_cast<char>(pattern == 0 ? 0 : pattern == 1 ? 0xFF : random());
            WriteFileBytes(path, bytes);
            const ArgsPositions defaults;
            ArgsPositions read;
            const bool taken = ReadArgsFile(path, read);
            // Only the exact size counts: a shorter or longer file is refused whatever its bytes
            // are, and the positions then keep their defaults.
            EXPECT_EQ(taken, size == kArgsFileSize);
            if (!taken) {
                EXPECT_TRUE(SameArgs(read, defaults));
            }
            ExpectInRange(read);
        }
    }
    ArgsPositions read;
    EXPECT_FALSE(ReadArgsFile(folder.File("missing"), read));
    EXPECT_TRUE(SameArgs(read, ArgsPositions()));
}

std::vector<uint8_t> FileWithFloat(float value) {
    std::vector<uint8_t> bytes(kArgsFileSize, 0);
    // The three float fields get the same value, so one case checks both percent sliders and the
    // clip ratio; memcpy stores the float's exact bits, NaN included.
    for (size_t at : {8u, 12u, 16u}) std::memcpy(&bytes[at], &value, sizeof value);
    return bytes;
}

TEST(ArgsFile, FloatFieldsOfEveryKindLandInsideTheSliders) {
    const float quietNan = std::numeric_limits<float>::quiet_NaN();
    // Fractions are cut off, not rounded, and then each slider's own limit applies: 35.9 gives 35
    // percent but clip 30, while 29.99 gives 29 for both. NaN must land on 0. 2147483648 is the
    // first float above the int32 range, so the value has to be limited before it is converted to
    // an integer.
    const struct {
        float value;
        int percent;  // boxscore, boxthresh
        int clip;     // clipratio
    } cases[] = {
        {0.0f, 0, 0},
        {-0.0f, 0, 0},
        {35.9f, 35, 30},
        {29.99f, 29, 29},
        {100.0f, 100, 30},
        {-1.0f, 0, 0},
        {1e30f, 100, 30},
        {-1e30f, 0, 0},
        {std::numeric_limits<float>::infinity(), 100, 30},
        {-std::numeric_limits<float>::infinity(), 0, 0},
        {quietNan, 0, 0},
        {-quietNan, 0, 0},
        {std::numeric_limits<float>::denorm_min(), 0, 0},
        {2147483648.0f, 100, 30},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.value);
        ArgsPositions read;
        ASSERT_TRUE(DecodeArgsFile(FileWithFloat(c.value), read));
        EXPECT_EQ(read.boxScore, c.percent);
        EXPECT_EQ(read.boxThresh, c.percent);
        EXPECT_EQ(read.clipRatio, c.clip);
    }
}

TEST(ArgsFile, IntegerFieldsOfEveryKindLandInsideTheSliders) {
    for (const int32_t value : {std::numeric_limits<int32_t>::min(), -1, 0, 1, 100, 101, 250,
                                std::numeric_limits<int32_t>::max()}) {
        SCOPED_TRACE(value);
        std::vector<uint8_t> bytes(kArgsFileSize, 0);
        std::memcpy(&bytes[0], &value, sizeof value);
        std::memcpy(&bytes[4], &value, sizeof value);
        // The flag is a single byte and keeps only the low eight bits: 250 becomes 0xFA and reads
        // as set, while the int32 minimum becomes 0 and reads as clear.
        bytes[20] = static_cast<uint8_t>(value);
        ArgsPositions read;
        ASSERT_TRUE(DecodeArgsFile(bytes, read));
        const int expected = value < 0 ? 0 : value > 100 ? 100 : value;
        EXPECT_EQ(read.maxSideLen, expected);
        EXPECT_EQ(read.padding, expected);
        EXPECT_EQ(read.angleVote, static_cast<uint8_t>(value) != 0);
    }
}

}  // namespace

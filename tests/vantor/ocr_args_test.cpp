// The tester's parameters: run values, mirrors, the 40-byte file and the script line.
#include "vantor/ocr_args.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "vantor/script_line.h"

using namespace qm::vantor;

namespace {

// Checks the path from slider positions to run values, to the texts shown beside them, to a
// 40-byte file and to a script line. Positions are whole numbers; CollectArgs scales them into run
// values, except that the longest side comes from its mirror text. The file stores positions and
// not run values, so reading it back restores the sliders. The helpers here read and write raw
// bytes, so file contents can be checked or damaged independently of the code under test.
std::vector<std::uint8_t> FileBytes(const std::string &path) {
    std::ifstream file(path, std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(file), {});
}

void WriteBytes(const std::string &path, const std::vector<std::uint8_t> &bytes) {
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // a test reads the file back.
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char *>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
}

std::string TempPath(const char *name) {
    return ::testing::TempDir() + name;
}

// The longer side is first cut to nine tenths: 600 gives 540, and position 50 gives 270. At 70 the
// product is 540 * 0.699999988 = 377.999994. Rounding that product to float would give 378, so the
// expected 377 depends on keeping it in higher precision until it is truncated.
TEST(MaxSideLenValue, LongerClientSideTimesFloatRatioTruncated) {
    struct Case {
        int width, height, position, expected;
    } cases[] = {
        {600, 480, 50, 270},  {600, 480, 70, 377},  // 0.7f is 0.699999988: 377.99... truncates
        {600, 480, 0, 0},     {600, 480, 100, 540},
        {480, 600, 70, 377},   // the height may be the longer side
        {609, 300, 100, 548},  // 9 * 609 / 10 truncates to 548
        {0, 0, 100, 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(MaxSideLenValue(c.width, c.height, c.position), c.expected)
            << c.width << "x" << c.height << " at " << c.position;
}

TEST(MirrorTexts, DefaultsAndOneDecimalOfTheFloatQuotient) {
    const ArgsPositions defaults;
    const auto texts = MirrorTexts(defaults, 600, 480);
    EXPECT_EQ(texts[0], "0");
    EXPECT_EQ(texts[1], "50");
    EXPECT_EQ(texts[2], "0.6");
    EXPECT_EQ(texts[3], "0.3");
    EXPECT_EQ(texts[4], "2.0");

    ArgsPositions p;
    p.maxSideLen = 70;
    p.boxScore = 65;  // 0.65f lies below 0.65: one decimal shows 0.6
    p.boxThresh = 100;
    // The clip ratio has tenths as its step, so 25 shows as 2.5, while the two box sliders count
    // hundredths.
    p.clipRatio = 25;
    const auto moved = MirrorTexts(p, 600, 480);
    EXPECT_EQ(moved[0], "377");
    EXPECT_EQ(moved[2], "0.6");
    EXPECT_EQ(moved[3], "1.0");
    EXPECT_EQ(moved[4], "2.5");
}

// The position for the longest side stays at its default of 0 here, so 377 can only come from the
// text. The box score keeps its full 0.65 although its own mirror would show 0.6.
TEST(CollectArgs, TakesTheMirrorForMaxSideLenAndFullResolutionElsewhere) {
    ArgsPositions p;
    p.padding = 7;
    p.boxScore = 65;
    p.boxThresh = 33;
    p.clipRatio = 15;
    p.angleVote = false;
    p.directionDetect = true;
    OcrArgs args;
    CollectArgs(args, p, "377");
    EXPECT_EQ(args.maxsidelen, 377);
    EXPECT_EQ(args.padding, 7);
    EXPECT_EQ(args.boxscore, static_cast<float>(0.65));
    EXPECT_EQ(args.boxthresh, static_cast<float>(0.33));
    EXPECT_EQ(args.clipratio, static_cast<float>(1.5));
    EXPECT_FALSE(args.anglevote);
    EXPECT_TRUE(args.directiondetect);
}

TEST(LeadingInteger, DigitsUpToTheFirstOtherCharacter) {
    EXPECT_EQ(LeadingInteger("270"), 270);
    EXPECT_EQ(LeadingInteger("12ab"), 12);
    EXPECT_EQ(LeadingInteger(""), 0);
    EXPECT_EQ(LeadingInteger("x5"), 0);
    // A sign is not a digit, so reading stops before the 5 and the result is 0, not a negative
    // number.
    EXPECT_EQ(LeadingInteger("-5"), 0);
    // A number too large for an int stops at the largest int instead of wrapping round.
    EXPECT_EQ(LeadingInteger("99999999999999"), 2147483647);
}

TEST(ArgsFile, HoldsPositionsLittleEndianWithFloatsAndZeroTail) {
    ArgsPositions p;
    p.maxSideLen = 70;
    // 258 has two different non-zero bytes, which makes the byte order visible. It is also above
    // the slider's end, so encoding stores it as it is, and the limits apply on decoding.
    p.padding = 0x0102;
    p.boxScore = 60;
    p.boxThresh = 30;
    p.clipRatio = 20;
    p.angleVote = true;
    p.directionDetect = false;
    const auto bytes = EncodeArgsFile(p);
    // Only 22 bytes are listed. The language sets the other 18 to zero, so the comparison also
    // covers the tail.
    const std::uint8_t expected[40] = {
        70,   0,    0,    0,     // maxsidelen position, not its value
        0x02, 0x01, 0,    0,     // padding
        0x00, 0x00, 0x70, 0x42,  // 60.0f
        0x00, 0x00, 0xF0, 0x41,  // 30.0f
        0x00, 0x00, 0xA0, 0x41,  // 20.0f
        1,    0,                 // anglevote, directiondetect
    };
    EXPECT_EQ(std::memcmp(bytes.data(), expected, sizeof expected), 0);
}

TEST(ArgsFile, EveryPositionSurvivesARoundTrip) {
    const std::string path = TempPath("ocrargs_round_trip");
    for (int position = 0; position <= kPercentSliderMax; ++position) {
        ArgsPositions p;
        p.maxSideLen = position;
        // The fields run through different sequences so that two swapped fields would show. At
        // position 10, padding is 90, boxThresh is 70 and clipRatio is 10.
        p.padding = kPercentSliderMax - position;
        p.boxScore = position;
        p.boxThresh = (position * 7) % (kPercentSliderMax + 1);
        p.clipRatio = position % (kClipRatioSliderMax + 1);
        // Parity and divisibility by three give all four flag pairs within the first four
        // positions.
        p.angleVote = position % 2 == 0;
        p.directionDetect = position % 3 == 0;
        ASSERT_TRUE(WriteArgsFile(path, p));
        ArgsPositions back;
        ASSERT_TRUE(ReadArgsFile(path, back));
        EXPECT_EQ(back.maxSideLen, p.maxSideLen);
        EXPECT_EQ(back.padding, p.padding);
        EXPECT_EQ(back.boxScore, p.boxScore);
        EXPECT_EQ(back.boxThresh, p.boxThresh);
        EXPECT_EQ(back.clipRatio, p.clipRatio);
        EXPECT_EQ(back.angleVote, p.angleVote);
        EXPECT_EQ(back.directionDetect, p.directionDetect);
    }
    std::remove(path.c_str());
}

TEST(ArgsFile, SavingTwiceWritesTheSameFortyBytes) {
    const std::string path = TempPath("ocrargs_twice");
    const ArgsPositions p;
    ASSERT_TRUE(WriteArgsFile(path, p));
    const auto first = FileBytes(path);
    // The second save must replace the file. Appending would give 80 bytes, which the reader would
    // then refuse.
    ASSERT_TRUE(WriteArgsFile(path, p));
    EXPECT_EQ(first.size(), kArgsFileSize);
    EXPECT_EQ(FileBytes(path), first);
    std::remove(path.c_str());
}

TEST(ArgsFile, FilesOfAnyOtherSizeOrMissingLeaveThePositions) {
    const std::string path = TempPath("ocrargs_sizes");
    // These values differ from the defaults, so a file applied by mistake would turn padding into
    // 2 and clear angleVote.
    const auto good = EncodeArgsFile(ArgsPositions{1, 2, 3, 4, 5, false, false});
    // 22 bytes would hold every field and lack just the reserved tail, yet the file is still
    // refused. The size must be exactly 40.
    for (size_t size : {size_t{0}, size_t{22}, size_t{39}, size_t{41}}) {
        std::vector<std::uint8_t> bytes(good.begin(), good.end());
        bytes.resize(size, 0);
        WriteBytes(path, bytes);
        ArgsPositions p;
        EXPECT_FALSE(ReadArgsFile(path, p)) << size;
        EXPECT_EQ(p.padding, 50) << size;
        EXPECT_TRUE(p.angleVote) << size;
    }
    std::remove(path.c_str());
    ArgsPositions p;
    EXPECT_FALSE(ReadArgsFile(path, p));
    EXPECT_EQ(p.boxScore, 60);
}

// Each case overwrites one four-byte field in an encoded default file and reads it back through a
// member pointer. Decoding still succeeds, since a bad value is moved into range and does not
// reject the file. Converting 1e30 or a NaN straight to int is undefined in C++, so those two
// results need a range check before the conversion.
TEST(ArgsFile, OutOfRangeValuesLandAtTheSliderEnds) {
    struct Case {
        const char *what;
        size_t offset;
        bool isFloat;
        double stored;
        int ArgsPositions::*field;
        int expected;
    } cases[] = {
        {"float truncates toward zero", 8, true, 35.9, &ArgsPositions::boxScore, 35},
        {"int above the range", 4, false, 250, &ArgsPositions::padding, 100},
        {"negative int", 0, false, -3, &ArgsPositions::maxSideLen, 0},
        {"negative float", 12, true, -0.5, &ArgsPositions::boxThresh, 0},
        {"clip ratio above 30", 16, true, 31.5, &ArgsPositions::clipRatio, 30},
        {"huge float", 8, true, 1e30, &ArgsPositions::boxScore, 100},
        {"not a number", 12, true, std::nan(""), &ArgsPositions::boxThresh, 0},
    };
    for (const Case &c : cases) {
        auto bytes = EncodeArgsFile(ArgsPositions{});
        if (c.isFloat) {
            const auto value = static_cast<float>(c.stored);
            std::memcpy(&bytes[c.offset], &value, 4);
        } else {
            // The integer fields need a real int32 bit pattern, because the table keeps its values
            // as doubles.
            const auto value = static_cast<std::int32_t>(c.stored);
            std::memcpy(&bytes[c.offset], &value, 4);
        }
        ArgsPositions p;
        ASSERT_TRUE(DecodeArgsFile(std::vector<std::uint8_t>(bytes.begin(), bytes.end()), p));
        EXPECT_EQ(p.*c.field, c.expected) << c.what;
    }
}

TEST(ArgsFile, ReservedBytesAreIgnoredAndAnyNonZeroFlagChecks) {
    auto bytes = EncodeArgsFile(ArgsPositions{});
    // Bytes 20 and 21 are the two flags. Both are on by default, so the zero has to switch one
    // off, while 7 counts as on just as 1 does.
    bytes[20] = 0;
    bytes[21] = 7;
    for (size_t i = 22; i < kArgsFileSize; ++i) bytes[i] = 0xAB;
    ArgsPositions p;
    ASSERT_TRUE(DecodeArgsFile(std::vector<std::uint8_t>(bytes.begin(), bytes.end()), p));
    EXPECT_FALSE(p.angleVote);
    EXPECT_TRUE(p.directionDetect);
}

// Scores and ratio are written with two decimals, so 65 appears as 0.65 here, although the
// one-decimal mirror shows 0.6. The side length comes from the mirror text, which is why 270
// appears although the position is 0.
TEST(ScriptLine, PaddingBeforeMaxSideLenAndAngleVoteBeforeDirection) {
    struct Case {
        ArgsPositions positions;
        const char *mirror;
        const char *expected;
    } cases[] = {
        {ArgsPositions{}, "270", "vantor(0,0,0,0,50,270,0.60,0.30,2.00,true,true)"},
        {ArgsPositions{0, 50, 60, 30, 20, false, false}, "0",
         "vantor(0,0,0,0,50,0,0.60,0.30,2.00,false,false)"},
        {ArgsPositions{0, 0, 65, 33, 15, true, false}, "377",
         "vantor(0,0,0,0,0,377,0.65,0.33,1.50,true,false)"},
        {ArgsPositions{0, 100, 100, 0, 0, false, true}, "540",
         "vantor(0,0,0,0,100,540,1.00,0.00,0.00,false,true)"},
    };
    for (const Case &c : cases) {
        OcrArgs args;
        CollectArgs(args, c.positions, c.mirror);
        EXPECT_EQ(FormatScriptLine(args), c.expected);
    }
}

}  // namespace

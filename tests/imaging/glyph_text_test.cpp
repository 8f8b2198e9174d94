#include "imaging/glyph_text.h"

#include <gtest/gtest.h>

#include <climits>
#include <random>

#include "imaging/glyph_box.h"
#include "imaging/glyph_segmentation.h"
#include "tests/imaging/glyph_test_support.h"

using namespace qm::imaging;

namespace {

struct TextCase {
    std::vector<std::string> rows;
    std::string text;
};

TEST(MakeGlyphText, WorkedExamples) {
    const TextCase cases[] = {
        {{"XoX", "oXX"}, "35$1$0.0.4$3"},
        {{"oXo", "XXX", "oXo"}, "ba00$1$0.0.5$3"},
        {{"XXXXX", "Xoooo"}, "3f00$1$0.0.6$5"},
        {{"X"}, "01$1$0.0.1$1"},
        {{"o"}, "00$1$0.0.0$1"},  // an extent without ink still has a text
    };
    for (const TextCase &c : cases) {
        const TextMask mask(c.rows);
        EXPECT_EQ(
            MakeGlyphText(mask.bytes.data(), mask.width, 0, 0, mask.width - 1, mask.height - 1),
            c.text);
    }
}

TEST(MakeGlyphText, ReadsOnlyTheExtentOfAWiderMask) {
    const TextMask mask({"XXXXXXX", "XXoXoXX", "XXooXXX", "XXXXXXX"});
    // The extent 2..4 x 1..2 is "oXo / ooX": bits 1 and 5.
    EXPECT_EQ(MakeGlyphText(mask.bytes.data(), mask.width, 2, 1, 4, 2), "22$1$0.0.2$3");
}

TEST(MakeGlyphText, EmptyExtentGivesEmptyText) {
    const TextMask mask({"XX", "XX"});
    EXPECT_EQ(MakeGlyphText(mask.bytes.data(), 2, 1, 0, 0, 1), "");
    EXPECT_EQ(MakeGlyphText(mask.bytes.data(), 2, 0, 1, 1, 0), "");
}

// The box holds the outline rectangle; its stroke covers 3 x 3 pixels around
// the dot (drawing: PictureModel.ComposedViewDrawsOutlinesSelectionAndZoom).
TEST(GlyphBox, IsolatedPixelGivesTheOutlineRectangleAroundIt) {
    const TextMask mask({"ooooo", "ooooo", "ooXoo", "ooooo"});
    const std::vector<GlyphExtent> extents =
        ProjectionExtents(mask.bytes.data(), mask.width, mask.height, 1, 1);
    const std::vector<GlyphBox> boxes = BoxesForExtents(mask.bytes.data(), mask.width, extents);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].x, 1);
    EXPECT_EQ(boxes[0].y, 1);
    EXPECT_EQ(boxes[0].width, 2);
    EXPECT_EQ(boxes[0].height, 2);
    EXPECT_EQ(boxes[0].text, "01$1$0.0.1$1");
    EXPECT_EQ(boxes[0].Extent().left, 2);
    EXPECT_EQ(boxes[0].Extent().bottom, 2);
}

TEST(DecodeGlyphText, SpecifiedExamples) {
    const std::optional<GlyphMatrix> dot = DecodeGlyphText("01$1$0.0.1$1");
    ASSERT_TRUE(dot);
    EXPECT_EQ(dot->width, 1);
    EXPECT_EQ(dot->height, 1);
    EXPECT_EQ(dot->pixels, std::vector<unsigned char>{1});

    // The second foreground pixel is pixel 8, so the glyph is 9 high.
    const std::optional<GlyphMatrix> tall = DecodeGlyphText("0101$1$0.0.2$1");
    ASSERT_TRUE(tall);
    EXPECT_EQ(tall->width, 1);
    EXPECT_EQ(tall->height, 9);
    EXPECT_EQ(tall->pixels, (std::vector<unsigned char>{1, 0, 0, 0, 0, 0, 0, 0, 1}));
}

TEST(DecodeGlyphText, UpperCaseHexDigitCountsAsZero) {
    // "1F" reads as 0x10: the only ink is pixel 4, five rows down in a width of 1.
    const std::optional<GlyphMatrix> upper = DecodeGlyphText("1F$1$0.0.1$1");
    ASSERT_TRUE(upper);
    EXPECT_EQ(upper->height, 5);
    EXPECT_EQ(upper->pixels, (std::vector<unsigned char>{0, 0, 0, 0, 1}));
    const std::optional<GlyphMatrix> lower = DecodeGlyphText("1f$1$0.0.1$1");
    ASSERT_TRUE(lower);
    EXPECT_EQ(lower->height, 1);
}

TEST(DecodeGlyphText, LeadingFifthFieldIsIgnored) {
    const std::optional<GlyphMatrix> glyph = DecodeGlyphText("anything$35$1$0.0.4$3");
    ASSERT_TRUE(glyph);
    EXPECT_EQ(glyph->width, 3);
    EXPECT_EQ(glyph->height, 2);
    EXPECT_EQ(glyph->pixels, (std::vector<unsigned char>{1, 0, 1, 0, 1, 1}));
}

TEST(DecodeGlyphText, StopsAtTheCountedInkAndPadsTheLastRow) {
    // 0xff with an ink of 2: pixels 0 and 1 only, the rest of the row stays 0.
    const std::optional<GlyphMatrix> glyph = DecodeGlyphText("ff$1$0.0.2$4");
    ASSERT_TRUE(glyph);
    EXPECT_EQ(glyph->height, 1);
    EXPECT_EQ(glyph->pixels, (std::vector<unsigned char>{1, 1, 0, 0}));
    // A width beyond the decoded pixels: entries past the hex are 0.
    const std::optional<GlyphMatrix> wide = DecodeGlyphText("80$1$0.0.1$12");
    ASSERT_TRUE(wide);
    EXPECT_EQ(wide->height, 1);
    ASSERT_EQ(wide->pixels.size(), 12u);
    EXPECT_EQ(wide->pixels[7], 1);
    EXPECT_EQ(wide->pixels[11], 0);
}

TEST(DecodeGlyphText, RefusesBadTexts) {
    const std::string hugeHex(static_cast<size_t>(kMaxGlyphPixels / 4 + 2), 'f');
    const char *const cases[] = {
        "01$1$0.0.1$0",            // width 0
        "01$1$0.0.1$-3",           // negative width
        "010$1$0.0.1$1",           // odd hex
        "$1$0.0.1$1",              // empty hex
        "01$1$0.1$1",              // one dot in the counts
        "01$1$0.0.0.1$1",          // three dots
        "01$1$0.0.0$1",            // no ink
        "01$1$0.0.2$1",            // more ink than the hex holds
        "00$1$0.0.1$1",            // ink never reached
        "01$1$0.0.1",              // three fields
        "a$b$01$1$0.0.1$1",        // six fields
        "",                        // nothing
        "01$1$0.0.1$99999999999",  // width far beyond any glyph
        "01$1$0.0.1$32769",        // width just beyond the limit
        "ff$1$0.0.99999999999$1",  // ink far beyond the hex
    };
    for (const char *text : cases) EXPECT_FALSE(DecodeGlyphText(text)) << text;
    EXPECT_FALSE(DecodeGlyphText(hugeHex + "$1$0.0.1$1"));
}

TEST(DecodeGlyphText, RoundTripsRandomGlyphsDownToTheirLastInkRow) {
    std::mt19937 random(20261215);
    for (int trial = 0; trial < 500; ++trial) {
        const int w = 1 + static_cast<int>(random() % 17);
        const int h = 1 + static_cast<int>(random() % 13);
        const int density = 1 + static_cast<int>(random() % 4);
        // The glyph sits inside a larger mask at an offset.
        const int maskWidth = w + 5;
        std::vector<unsigned char> mask(static_cast<size_t>(maskWidth) * (h + 4), 0);
        int lastInkRow = -1;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if (static_cast<int>(random() % 5) < density) {
                    mask[static_cast<size_t>(y + 2) * maskWidth + x + 3] = 0xFF;
                    lastInkRow = y;
                }
        const std::string text = MakeGlyphText(mask.data(), maskWidth, 3, 2, 3 + w - 1, 2 + h - 1);
        const std::optional<GlyphMatrix> glyph = DecodeGlyphText(text);
        if (lastInkRow < 0) {
            EXPECT_FALSE(glyph) << text;
            continue;
        }
        ASSERT_TRUE(glyph) << text;
        ASSERT_EQ(glyph->width, w);
        ASSERT_EQ(glyph->height, lastInkRow + 1) << text;
        for (int y = 0; y < glyph->height; ++y)
            for (int x = 0; x < w; ++x)
                ASSERT_EQ(glyph->At(y, x) != 0,
                          mask[static_cast<size_t>(y + 2) * maskWidth + x + 3] != 0)
                    << text << " at " << x << "," << y;
    }
}

TEST(LeadingInt, ReadsLikeAtoiAndSaturates) {
    const std::pair<const char *, int> cases[] = {
        {"42", 42},
        {"  -7x", -7},
        {"+3", 3},
        {"7.9", 7},
        {"abc", 0},
        {"", 0},
        {"-", 0},
        {"\t12", 12},
        {"2147483647", INT_MAX},
        {"99999999999999999999", INT_MAX},
        {"-2147483648", INT_MIN},
        {"-99999999999999999999", INT_MIN},
    };
    for (const auto &c : cases) EXPECT_EQ(LeadingInt(c.first), c.second) << c.first;
}

}  // namespace

// Page layout, drawing and box lines of the training page.
#include "training/train_page.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "imaging/glyph_text.h"

using namespace qm::trainer;
using namespace qm::training;

namespace {

// Checks how training glyphs become a page image and its box text. Solid builds glyphs, LayOutRows
// assigns them to rows by index into the glyph vector, and DrawPage inks them into a caller-owned
// buffer while returning one box line per glyph. The glyph vector must therefore keep its order
// between layout and drawing. Image rows count down from the top, while box coordinates count up
// from the bottom, so the expected box values are the page height minus the image row. The last
// tests cover box lines alone and the decoding of stored samples.
TrainGlyph Solid(const std::string &label, int32_t width, int32_t height) {
    TrainGlyph glyph;
    glyph.label = label;
    glyph.width = width;
    glyph.height = height;
    // One byte per pixel, row by row, with 1 for ink. Both factors are widened before the
    // multiplication so that the product is not computed in 32 bits.
    glyph.pixels.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 1);
    return glyph;
}

// Holds just the parts of a layout that the case table compares. The tops of the glyphs within a
// row are dropped here and checked by the baseline test.
struct Placed {
    std::vector<std::vector<size_t>> rows;
    int32_t width;
    int32_t height;
};

Placed Shape(const PageLayout &layout) {
    Placed placed{{}, layout.width, layout.height};
    for (const GlyphRow &row : layout.rows) placed.rows.push_back(row.glyphs);
    return placed;
}

}  // namespace

TEST(LayOutRows, PlacesRowsAndSizesThePage) {
    struct Case {
        const char *name;
        std::vector<std::pair<int32_t, int32_t>> sizes;  // width, height, already sorted
        std::vector<std::vector<size_t>> rows;
        int32_t width;
        int32_t height;
    };
    // The pen starts at 10 and moves by width + 10. In the worked example it goes 40, 80, 115, and
    // a single row's page ends 10 further on, at 125. With more than one row the width is 1280.
    // The height is 10 plus, for each row, its tallest glyph + 10, so 10 + 12 + 10 = 32.
    const Case cases[] = {
        {"worked example", {{20, 10}, {30, 12}, {25, 12}}, {{0, 1, 2}}, 125, 32},
        {"single glyph", {{20, 10}}, {{0}}, 50, 30},
        // x = 10 + 1000 + 10 = 1020; 1020 + 250 + 10 = 1280 opens a new row ...
        {"exactly at the limit", {{1000, 5}, {250, 7}}, {{0}, {1}}, 1280, 10 + 15 + 17},
        // ... and 1279 does not.
        {"one below the limit", {{1000, 5}, {249, 7}}, {{0, 1}}, 1289, 27},
        {"narrow rows still make a full-width page",
         {{1000, 5}, {300, 5}, {5, 9}},
         {{0}, {1, 2}},
         1280,
         10 + 15 + 19},
        {"too wide for any row is left out", {{10, 4}, {1260, 4}, {1259, 4}}, {{0}, {2}}, 1280, 38},
        {"nothing that fits gives no rows", {{1300, 4}}, {}, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<TrainGlyph> glyphs;
        for (const auto &size : c.sizes) glyphs.push_back(Solid("x", size.first, size.second));
        const Placed placed = Shape(LayOutRows(glyphs));
        EXPECT_EQ(placed.rows, c.rows);
        EXPECT_EQ(placed.width, c.width);
        EXPECT_EQ(placed.height, c.height);
    }
}

// A glyph of 1260 reaches 10 + 1260 + 10 = 1280 even at the start of a row, so no row can take it.
// Its index is reported, so a caller can tell which glyph was left out.
TEST(LayOutRows, ReportsGlyphsTooWideForAnyRow) {
    const std::vector<TrainGlyph> glyphs = {Solid("a", 1260, 3), Solid("b", 5, 3)};
    EXPECT_EQ(LayOutRows(glyphs).tooWide, (std::vector<size_t>{0}));
}

TEST(DrawPage, InksGlyphsHangingFromTheirRowTopAndWritesBoxLines) {
    // Two rows: row 1 holds a (3x2) and b (2x4); row 2 holds the wide c (1250x1).
    std::vector<TrainGlyph> glyphs = {Solid("a", 3, 2), Solid("b", 2, 4), Solid("c", 1250, 1)};
    // A checkerboard of rows 10, 01, 10, 01 shows whether zero pixels stay white and whether the
    // glyph is read row by row. Solid glyphs could not show either.
    glyphs[1].pixels = {1, 0, 0, 1, 1, 0, 0, 1};
    const PageLayout layout = LayOutRows(glyphs);
    ASSERT_EQ(layout.rows.size(), 2u);
    ASSERT_EQ(layout.width, 1280);
    ASSERT_EQ(layout.height, 10 + 14 + 11);
    // The buffer must be sized from the layout and start white, since the comparison below expects
    // 255 wherever no glyph puts ink.
    std::vector<unsigned char> page(static_cast<size_t>(layout.width * layout.height), 255);
    const std::string box = DrawPage(glyphs, layout, false, page);

    // The page is 35 high. Glyph a covers image rows 10 and 11, so its box runs from 35 - 12 = 23
    // to 35 - 10 = 25. Right and top edges are exclusive.
    EXPECT_EQ(box, "a 10 23 13 25 0\nb 23 21 25 25 0\nc 10 10 1260 11 0\n");
    std::vector<unsigned char> expected(page.size(), 255);
    const auto ink = [&](int x, int y) { expected[static_cast<size_t>(y * 1280 + x)] = 0; };
    for (int y = 10; y < 12; ++y)
        for (int x = 10; x < 13; ++x) ink(x, y);
    ink(23, 10), ink(24, 11), ink(23, 12), ink(24, 13);
    // The second row starts at 10 + 4 + 10 = 24, below the taller b and not below a.
    for (int x = 10; x < 1260; ++x) ink(x, 24);
    EXPECT_EQ(page, expected);
}

// The tab box starts at the right edge of the row's last glyph, is one pixel wide and takes the
// row's vertical span. Glyph b would end at 40 + 1240 + 10 = 1290, so it opens a second row and
// each row gets its own tab line.
TEST(DrawPage, LstmModeEndsEveryRowWithATabBox) {
    const std::vector<TrainGlyph> glyphs = {Solid("a", 20, 10), Solid("b", 1240, 10)};
    const PageLayout layout = LayOutRows(glyphs);
    std::vector<unsigned char> page(static_cast<size_t>(layout.width * layout.height), 255);
    EXPECT_EQ(DrawPage(glyphs, layout, true, page),
              "a 10 30 30 40 0\n\t 30 30 31 40 0\nb 10 10 1250 20 0\n\t 1250 10 1251 20 0\n");
}

TEST(DrawPage, SetsPlacedGlyphsOnTheirRowsBaselineAfterTheHangingRows) {
    // Without places: x hangs from its own row's top. With places, on one
    // baseline: A (rows -9..0), a full stop (0..0), g with a descender
    // (-6..3) and an apostrophe (-9..-7).
    std::vector<TrainGlyph> glyphs = {Solid("x", 4, 6), Solid("A", 6, 10), Solid(".", 2, 1),
                                      Solid("g", 5, 10), Solid("'", 2, 3)};
    // A place gives the first and last pixel row relative to the baseline, both inclusive, so
    // -9..0 matches the glyph's height of 10.
    glyphs[1].place = RowPlace{-9, 0};
    glyphs[2].place = RowPlace{0, 0};
    glyphs[3].place = RowPlace{-6, 3};
    glyphs[4].place = RowPlace{-9, -7};
    const PageLayout layout = LayOutRows(glyphs);
    ASSERT_EQ(layout.rows.size(), 2u);
    EXPECT_EQ(layout.rows[0].glyphs, (std::vector<size_t>{0}));
    EXPECT_EQ(layout.rows[0].tops, (std::vector<int32_t>{0}));
    // Tall and short alternate; the baseline is 9 rows below the row's top.
    EXPECT_EQ(layout.rows[1].glyphs, (std::vector<size_t>{3, 2, 1, 4}));
    EXPECT_EQ(layout.rows[1].tops, (std::vector<int32_t>{3, 9, 0, 0}));
    // The row spans the highest top to the lowest bottom, -9 to 3, which is 13 rows. That is more
    // than the 10 of its tallest glyph, because g reaches below the baseline.
    EXPECT_EQ(layout.rows[1].height, 13);
    ASSERT_EQ(layout.height, 10 + 6 + 10 + 13 + 10);

    std::vector<unsigned char> page(static_cast<size_t>(layout.width * layout.height), 255);
    const std::string box = DrawPage(glyphs, layout, false, page);
    // Row 2 starts at y = 26: baseline at y = 35, box bottoms count from the page's bottom (49).
    EXPECT_EQ(box,
              "x 10 33 14 39 0\n"
              "g 10 10 15 20 0\n"
              ". 25 13 27 14 0\n"
              "A 37 13 43 23 0\n"
              "' 53 20 55 23 0\n");
    EXPECT_EQ(page[static_cast<size_t>(35 * layout.width + 25)], 0);  // the stop on the baseline
    EXPECT_EQ(page[static_cast<size_t>(38 * layout.width + 10)], 0);  // g's descender
    // The descender's last row is 26 + 3 + 10 - 1 = 38, so row 39 must still be white.
    EXPECT_EQ(page[static_cast<size_t>(39 * layout.width + 10)], 255);
}

TEST(BoxLine, WritesLabelsInUtf8AndLongLabelsWhole) {
    EXPECT_EQ(BoxLine("字", 10, 10, 30, 20, 0), "字 10 10 30 20 0\n");
    // A label this long would show up any fixed-size line buffer that cuts the text.
    const std::string label(2000, 'w');
    EXPECT_EQ(BoxLine(label, 1, 2, 3, 4, 0), label + " 1 2 3 4 0\n");
}

TEST(DecodeSamples, LeavesOutTextsThatDoNotDecodeAndSortsByHeight) {
    // 1 x 9 glyph (ink at 0 and 8), a 1 x 1 glyph, and two broken texts.
    const SampleTable samples = {{"0101$1$0.0.2$1", "tall"},
                                 {"01$1$0.0.1$1", "dot"},
                                 {"01$1$0.0.1$0", "zero width"},
                                 {"010$1$0.0.1$1", "odd hex"}};
    std::vector<TrainGlyph> glyphs = DecodeSamples(samples);
    // Sorting is a separate call on the decoded glyphs, and LayOutRows relies on the caller for
    // the order of glyphs without a place.
    SortByHeight(glyphs);
    ASSERT_EQ(glyphs.size(), 2u);
    EXPECT_EQ(glyphs[0].label, "dot");
    EXPECT_EQ(glyphs[1].label, "tall");
    EXPECT_EQ(glyphs[1].height, 9);
    EXPECT_EQ(glyphs[1].pixels, (std::vector<unsigned char>{1, 0, 0, 0, 0, 0, 0, 0, 1}));
}

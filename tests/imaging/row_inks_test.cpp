/*
 * Checks how ink is shared out between two neighbouring text rows when a connected piece crosses
 * from one band into the other. Each case turns twelve lines of art into an InkMask, passes it
 * with two bands to OwnInkOfRows, and compares the two masks that come back with pictures of what
 * each row should own. A returned mask can be taller than its band, so its top is checked as well
 * as its pixels.
 */
#include "imaging/row_inks.h"

#include <gtest/gtest.h>

#include "tests/imaging/glyph_test_support.h"

namespace qm::imaging {
namespace {

// A row's own ink drawn back as art, from its first line.
std::vector<std::string> Art(const InkMask &ink) {
    // The size comes from the mask, so comparing the result with the expected art checks height
    // and width along with every pixel.
    std::vector<std::string> art;
    for (int y = 0; y < ink.height; ++y) {
        std::string line;
        for (int x = 0; x < ink.width; ++x) line += ink.At(x, y) != 0 ? 'X' : '.';
        art.push_back(line);
    }
    return art;
}

// Two bands of six lines (0-5 and 6-11) that touch, or lines 0-4 and 6-11
// parted by an empty line.
TEST(RowInks, APieceCrossingBetweenTouchingRowsGoesToTheRowItReachesInto) {
    struct Case {
        const char *what;
        std::vector<std::string> art;
        bool apart;
        std::vector<std::string> upper;
        std::vector<std::string> lower;
    };
    const std::vector<Case> cases = {
        {"a descender goes whole to the row above",
         {"......", "......", "XX..X.", "XX..X.", "X...X.", "X...X.",  //
          "X...X.", "......", "....X.", "....X.", "....X.", "....X."},
         false,
         {"......", "......", "XX..X.", "XX..X.", "X...X.", "X...X.", "X...X."},
         {"......", "......", "....X.", "....X.", "....X.", "....X."}},
        {"a tall glyph's top goes whole to the row below",
         {"......", "......", "XX....", "XX....", "XX....", "XX..X.",  //
          "....X.", "....X.", "....X.", "....X.", "....X.", "......"},
         false,
         {"......", "......", "XX....", "XX....", "XX....", "XX...."},
         {"....X.", "....X.", "....X.", "....X.", "....X.", "....X.", "......"}},
        {"a small piece as far on both sides hangs from the row above",
         {"......", "X.....", "X.....", "X.....", "X...X.", "X...X.",  //
          "....X.", "....X.", "X.....", "X.....", "X.....", "X....."},
         false,
         {"......", "X.....", "X.....", "X.....", "X...X.", "X...X.", "....X.", "....X."},
         {"......", "......", "X.....", "X.....", "X.....", "X....."}},
        {"a piece reaching far into both stays cut at the line",
         {"......", "..X...", "..X...", "..X...", "..X...", "..X...",  //
          "..X...", "..X...", "..X...", "..X...", "..X...", "......"},
         false,
         {"......", "..X...", "..X...", "..X...", "..X...", "..X..."},
         {"..X...", "..X...", "..X...", "..X...", "..X...", "......"}},
        {"rows parted by a gap keep their bands",
         {"......", "X.....", "X.....", "X.....", "X.....", "......",  //
          "X.....", "......", "......", "......", "......", "X....."},
         true,
         {"......", "X.....", "X.....", "X.....", "X....."},
         {"X.....", "......", "......", "......", "......", "X....."}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const TextMask mask(c.art);
        const InkMask ink = InkOf(mask.bytes.data(), mask.width, mask.height, mask.width, true);
        const std::vector<RowBand> bands = {{0, c.apart ? 4 : 5}, {6, 11}};
        EXPECT_EQ(AnyBandsTouch(bands), !c.apart);
        const std::vector<InkMask> own = OwnInkOfRows(ink, bands);
        ASSERT_EQ(own.size(), 2u);
        EXPECT_EQ(Art(own[0]), c.upper);
        EXPECT_EQ(Art(own[1]), c.lower);
        EXPECT_EQ(own[0].top, 0);
        EXPECT_EQ(own[1].top, 12 - static_cast<int>(c.lower.size()));
    }
}

}  // namespace
}  // namespace qm::imaging

#include "imaging/rows_of_text.h"

#include <gtest/gtest.h>

#include "tests/imaging/glyph_font.h"
#include "tests/imaging/glyph_test_support.h"

namespace qm::imaging {
namespace {

InkMask InkOfArt(const std::vector<std::string> &art) {
    const TextMask mask(art);
    return InkOf(mask.bytes.data(), mask.width, mask.height, mask.width, true);
}

std::string Show(const std::vector<RowBand> &bands) {
    std::string out;
    for (const RowBand &b : bands)
        out += "(" + std::to_string(b.top) + "," + std::to_string(b.bottom) + ")";
    return out;
}

// The rows found without their count are the rows the cut sees when the text
// has that many: a proposal of one line per band fits the cut row for row.
TEST(FindRowsOfText, FindsAsManyRowsAsThePictureShowsAndTheCutsBands) {
    struct Case {
        const char *name;
        std::vector<std::string> rows;
        int lineGap;
        bool bridge;  // ink joining the first two rows
    };
    const Case cases[] = {
        {"one row", {"HAV1"}, 3, false},
        {"rows apart", {"HAV", "%10", "VVA", "1H"}, 3, false},
        {"a row of detached parts only", {"HAV", "=:", "10"}, 2, false},
        {"a row of dots and bars", {"H0", ":.=", "A"}, 3, false},
        {"rows one pixel apart", {"HAV", "%10", "VVA"}, 1, false},
        {"rows touching through a stroke", {"HAV", "%10", "V1"}, 1, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        glyph_font::Page page = glyph_font::Set(c.rows, 2, 5, c.lineGap);
        // Under the stem of "H" down to the row below, through the gap.
        if (c.bridge) page.art[9][2] = 'X';
        const InkMask ink = InkOfArt(page.art);
        const RowBandSearch found = FindRowsOfText(ink);
        ASSERT_TRUE(found.error.empty()) << found.error;
        EXPECT_EQ(found.bands.size(), c.rows.size());
        EXPECT_EQ(Show(found.bands),
                  Show(FindTextRows(ink, static_cast<int>(c.rows.size())).bands));
    }
}

TEST(FindRowsOfText, NoRowsWithoutInkAndNoneForASpeck) {
    const RowBandSearch empty = FindRowsOfText(InkOfArt({"......", "......"}));
    EXPECT_FALSE(empty.error.empty());
    EXPECT_TRUE(empty.bands.empty());
    // A lone pixel far below one row is no row of its own.
    glyph_font::Page page = glyph_font::Set({"HAVA1"}, 2, 5, 3);
    page.art.push_back(std::string(page.art[0].size(), '.'));
    page.art.push_back(std::string(page.art[0].size(), '.'));
    std::string speck(page.art[0].size(), '.');
    speck[4] = 'X';
    page.art.push_back(speck);
    EXPECT_EQ(FindRowsOfText(InkOfArt(page.art)).bands.size(), 1u);
}

TEST(RowPieces, PartsARowOnlyAtGapsWiderThanWordSpaces) {
    struct Case {
        const char *name;
        int space;  // empty columns of a space besides the cell gap
        double gapRatio;
        size_t pieces;
    };
    // Rows 7 high: a gap of 2 + space columns between "HA" and "V1".
    const Case cases[] = {
        {"a word gap stays inside", 3, 1.5, 1},
        {"a table's column gap parts", 12, 1.5, 2},
        {"a looser limit keeps it whole", 12, 3.0, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const glyph_font::Page page = glyph_font::Set({"HA V1"}, 2, c.space, 3);
        const InkMask ink = InkOfArt(page.art);
        const std::vector<ColumnSpan> pieces = RowPieces(ink, RowBand{2, 8}, c.gapRatio);
        ASSERT_EQ(pieces.size(), c.pieces);
        EXPECT_EQ(pieces.front().left, page.truth.front().left);
        EXPECT_EQ(pieces.back().right, page.truth.back().right);
    }
}

}  // namespace
}  // namespace qm::imaging

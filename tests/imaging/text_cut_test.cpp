/*
 * Checks the cut that takes the typed text as its guide: the ink of a picture is parted into as
 * many rows as the text has, and each row into its characters. Pages set in a small test font come
 * with the true extent of each glyph, and results are compared with these or with the projection
 * split. The helpers turn art into ink, text into rows and a cut into a flat list of extents.
 * Later tests cover refusals, cuts in a range of a view, and merging or splitting glyphs with the
 * ink and row of the cut they mend.
 */
#include "imaging/text_cut.h"

#include <gtest/gtest.h>

#include <random>

#include "imaging/glyph_segmentation.h"
#include "imaging/glyph_text.h"
#include "tests/imaging/glyph_font.h"
#include "tests/imaging/glyph_test_support.h"

namespace qm::imaging {
namespace {

InkMask InkOfArt(const std::vector<std::string> &art) {
    const TextMask mask(art);
    return InkOf(mask.bytes.data(), mask.width, mask.height, mask.width, true);
}

std::vector<RowText> Rows(const std::string &text) {
    RowTextParse parse = ParseRowText(text);
    // EXPECT, because the ASSERT macros cannot stand in a function that returns a value; after a
    // failed parse the rows are empty.
    EXPECT_TRUE(parse.Ok()) << parse.error;
    return parse.rows;
}

std::vector<GlyphExtent> Extents(const TextCut &cut) {
    std::vector<GlyphExtent> out;
    for (const GlyphBox &box : cut.Boxes()) out.push_back(box.Extent());
    return out;
}

std::string Show(const std::vector<GlyphExtent> &extents) {
    std::string out;
    for (const GlyphExtent &e : extents)
        out += "(" + std::to_string(e.left) + "," + std::to_string(e.top) + "," +
               std::to_string(e.right) + "," + std::to_string(e.bottom) + ")";
    return out;
}

// Glyphs that touch, have empty columns or rows inside, or stand a word apart.
TEST(CutByText, CutsEachRowIntoItsCharacters) {
    struct Case {
        const char *name;
        std::vector<std::string> rows;
        int gap;
        int space;
        int lineGap;
    };
    const Case cases[] = {
        {"empty columns inside glyphs", {"HV1V", "%AV%"}, 1, 5, 3},
        {"word spaces", {"HA VA 1", "V1 H"}, 1, 4, 3},
        {"a row of detached parts only", {"HAV", "=:", "10"}, 2, 5, 2},
        {"rows one pixel apart", {"HAV", "%10", "VVA"}, 1, 5, 1},
        {"a dot close to its neighbours", {"1.0", "V.1"}, 1, 5, 3},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::string text;
        for (const std::string &row : c.rows) text += row + "\n";
        const glyph_font::Page page = glyph_font::Set(c.rows, c.gap, c.space, c.lineGap);
        // Text and page come from the same strings, so the text fits by construction. A word space
        // is added to the glyph gap: gap 1 with space 4 leaves 5 empty columns.
        const TextCut cut = CutByText(InkOfArt(page.art), Rows(text));
        ASSERT_TRUE(cut.Ok()) << cut.error;
        EXPECT_EQ(Show(Extents(cut)), Show(page.truth));
    }
}

TEST(CutByText, PartsRowsJoinedByInkAtTheirThinnestRow) {
    // Tight lines: one row of background between the rows, bridged where the
    // stem of "H" reaches down to the "%" below.
    glyph_font::Page page = glyph_font::Set({"HAV", "%10"}, 2, 5, 1);
    // The first row of glyphs fills rows 2 to 8, so row 9 is the single empty one and row 10
    // starts the next. Column 2 is the left stem of the H.
    page.art[9][2] = 'X';
    const TextCut cut = CutByText(InkOfArt(page.art), Rows("HAV\n%10\n"));
    ASSERT_TRUE(cut.Ok()) << cut.error;
    ASSERT_EQ(cut.rows.size(), 2u);
    EXPECT_EQ(cut.rows[0].bottom, 8);
    EXPECT_EQ(cut.rows[1].top, 9);
    // The bridge goes with the row below, as the row it stands in does.
    page.truth[3].top = 9;
    // truth[3] is the %, as H, A and V take 0 to 2; its top moves from 10 to 9 and the other
    // extents stay.
    EXPECT_EQ(Show(Extents(cut)), Show(page.truth));
}

TEST(CutByText, PartsTouchingGlyphsAtTheThinnestColumn) {
    // "0" and "1" joined by one row of ink along their feet.
    const std::vector<std::string> art = {
        "..............", "..XXX....X....", ".X...X..XX....", ".X...X...X....",
        ".X...X...X....", ".X...X...X....", "..XXXXXXXXX...", "..............",
    };
    const TextCut cut = CutByText(InkOfArt(art), Rows("01"));
    ASSERT_TRUE(cut.Ok()) << cut.error;
    const std::vector<GlyphExtent> extents = Extents(cut);
    ASSERT_EQ(extents.size(), 2u);
    EXPECT_EQ(extents[0].left, 1);
    // The 0 has columns 1 to 5 and the 1 has 8 to 10. Columns 6 and 7 hold one pixel each, so the
    // first glyph may end at 5, 6 or 7, and the second has to start in the very next column: no
    // ink of the joint is lost.
    EXPECT_GE(extents[0].right, 5);
    EXPECT_LE(extents[0].right, 7);
    EXPECT_EQ(extents[1].left, extents[0].right + 1);
    EXPECT_EQ(extents[1].right, 10);
}

// Where the projection split is right, the cut must give the very same boxes
// and glyph texts: random rows of ragged glyphs, each letter of its own width
// as in a face, against the projection split of the same mask.
TEST(CutByText, GivesTheProjectionSplitBoxesWhereThatSplitIsRight) {
    std::mt19937 random(11);
    for (int trial = 0; trial < 60; ++trial) {
        int widths[3];
        for (int &w : widths) w = 2 + static_cast<int>(random() % 5);
        const int rows = 1 + static_cast<int>(random() % 4);
        std::vector<std::string> art;
        std::string text;
        const int width = 80;
        for (int r = 0; r < rows; ++r) {
            const int height = 6 + static_cast<int>(random() % 6);
            std::vector<std::string> band(static_cast<size_t>(height), std::string(width, '.'));
            int x = 1 + static_cast<int>(random() % 3);
            std::string row;
            // A glyph is at most 6 wide, so one that starts at column 71 ends by 76, inside the
            // 80.
            while (x < width - 8) {
                const int letter = static_cast<int>(random() % 3);
                const int w = widths[letter];
                // The top is at most 2 and the bottom at least height - 3, which is 3 or more, so
                // each glyph covers rows 2 and 3. That leaves no empty row inside the row of
                // glyphs, which would part it into two bands.
                const int top = static_cast<int>(random() % 3);
                const int bottom = height - 1 - static_cast<int>(random() % 3);
                // One pixel in five is left out at random, but the first column and the top row
                // stay whole. So no column or row inside a glyph is empty, and the projection
                // split with gaps of 1 gives exactly one box for it.
                for (int y = top; y <= bottom; ++y)
                    for (int i = 0; i < w; ++i)
                        if (random() % 5 != 0 || i == 0 || y == top)
                            band[static_cast<size_t>(y)][static_cast<size_t>(x + i)] = 'X';
                const bool wordEnd = random() % 4 == 0;
                row += static_cast<char>('a' + letter);
                if (wordEnd) row += ' ';
                // Within a word 1 or 2 empty columns follow a glyph, after a word 6. At least one
                // is needed, or the projection split would join two glyphs.
                x += w + (wordEnd ? 6 : 1 + static_cast<int>(random() % 2));
            }
            art.insert(art.end(), band.begin(), band.end());
            art.insert(art.end(), 2 + random() % 3, std::string(width, '.'));
            text += row + "\n";
        }
        const TextMask mask(art);
        const std::vector<GlyphBox> expected =
            BoxesForExtents(mask.bytes.data(), mask.width,
                            ProjectionExtents(mask.bytes.data(), mask.width, mask.height, 1, 1));
        const TextCut cut = CutByText(InkOfArt(art), Rows(text));
        ASSERT_TRUE(cut.Ok()) << "trial " << trial << ": " << cut.error;
        const std::vector<GlyphBox> boxes = cut.Boxes();
        ASSERT_EQ(boxes.size(), expected.size()) << "trial " << trial;
        for (size_t i = 0; i < boxes.size(); ++i) {
            EXPECT_EQ(boxes[i].x, expected[i].x) << "trial " << trial << " glyph " << i;
            EXPECT_EQ(boxes[i].y, expected[i].y) << "trial " << trial << " glyph " << i;
            EXPECT_EQ(boxes[i].width, expected[i].width) << "trial " << trial << " glyph " << i;
            EXPECT_EQ(boxes[i].height, expected[i].height) << "trial " << trial << " glyph " << i;
            EXPECT_EQ(boxes[i].text, expected[i].text) << "trial " << trial << " glyph " << i;
        }
    }
}

TEST(CutByText, LeavesSpecksBetweenRowsAndGlyphsOut) {
    glyph_font::Page page = glyph_font::Set({"HA VA", "1V0"}, 2, 6, 6);
    page.art[11][20] = 'X';  // between the rows
    page.art[5][16] = 'X';   // in the word gap
    const TextCut cut = CutByText(InkOfArt(page.art), Rows("HA VA\n1V0\n"));
    ASSERT_TRUE(cut.Ok()) << cut.error;
    EXPECT_EQ(Show(Extents(cut)), Show(page.truth));
}

TEST(CutByText, RefusesTextThatDoesNotFitThePicture) {
    // Refusing needs the page to show how wide each character is.
    const glyph_font::Page page = glyph_font::Set({"HAV1", "A1H0", "0HA1", "1V0A"});
    struct Case {
        const char *name;
        std::string text;
        int row;
        std::string says;
    };
    // Rows count from 1; 0 blames the whole text. A wrong number of rows wins over a row that does
    // not fit: the fourth text runs A1H0 and 0HA1 together, and is refused for having 3 rows, not
    // for a long row 2.
    const Case cases[] = {
        {"a letter typed twice", "HAV1\nAA1H0\n0HA1\n1V0A\n", 2, "row 2 \"AA1H0\": "},
        {"a character too few", "HAV1\nA1H0\n0HA1\n1V0\n", 4, "row 4 \"1V0\": "},
        {"a row too many", "HAV1\nA1H0\n0HA1\n1V0A\nHH\n", 0,
         "the text has 5 rows, the picture shows 4"},
        {"a row too few", "HAV1\nA1H00HA1\n1V0A\n", 0, "the text has 3 rows, the picture shows 4"},
        {"no rows", " \n", 0, "the text has no rows"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const TextCut cut = CutByText(InkOfArt(page.art), Rows(c.text));
        EXPECT_FALSE(cut.Ok());
        EXPECT_EQ(cut.errorRow, c.row);
        EXPECT_NE(cut.error.find(c.says), std::string::npos) << cut.error;
        EXPECT_TRUE(cut.rows.empty());
    }
    const TextCut blank = CutByText(InkOfArt({"....", "...."}), Rows("A"));
    EXPECT_EQ(blank.error, "the picture shows no ink");
    EXPECT_EQ(CutByText(InkMask{}, Rows("A")).error, "the picture is empty");
}

TEST(CutByText, RemembersWhereEachGlyphSatInItsRow) {
    glyph_font::Page page = glyph_font::Set({"H.1", "A=A"});
    const TextCut cut = CutByText(InkOfArt(page.art), Rows("H.1\nA=A"));
    ASSERT_TRUE(cut.Ok()) << cut.error;
    ASSERT_EQ(cut.rows.size(), 2u);
    const CutRow &first = cut.rows[0];
    // Places are rows of the picture, not of the band. With a margin of 2, glyphs 7 high and 3
    // empty rows between, the first band is 2 to 8, and the second starts at 8 + 3 + 1 = 12 and
    // ends at 18.
    EXPECT_EQ(first.top, 2);
    EXPECT_EQ(first.bottom, 8);
    EXPECT_EQ(first.baseline, 8);
    ASSERT_EQ(first.glyphs.size(), 3u);
    EXPECT_EQ(first.glyphs[1].label, ".");
    EXPECT_EQ(first.glyphs[1].place.glyphTop, 8);
    EXPECT_EQ(first.glyphs[1].place.glyphBottom, 8);
    const CutGlyph &equals = cut.rows[1].glyphs[1];
    EXPECT_EQ(equals.place.row, 1);
    EXPECT_EQ(equals.place.rowTop, 12);
    EXPECT_EQ(equals.place.baseline, 18);  // the bars of "=" stand above it
    EXPECT_EQ(equals.place.glyphTop, 14);
    EXPECT_EQ(equals.place.glyphBottom, 16);
    // The glyph text is that of the box's extent, as the projection split makes it.
    const TextMask mask(page.art);
    const GlyphExtent e = equals.box.Extent();
    EXPECT_EQ(equals.box.text,
              MakeGlyphText(mask.bytes.data(), mask.width, e.left, e.top, e.right, e.bottom));
}

TEST(CutViewByText, FindsTheInkOnEitherSideAndAnswersInViewPixels) {
    const glyph_font::Page page = glyph_font::Set({"HV 1", "%A"});
    for (const bool darkOnLight : {false, true}) {
        SCOPED_TRACE(darkOnLight ? "dark on light" : "light on dark");
        std::vector<std::string> art = page.art;
        // A 3-pixel frame of background to the left and top, cut off by the range.
        for (std::string &row : art) row = "XX." + row;
        // The columns just added hold ink in 0 and 1, outside the range; a cut that ignored the
        // range would take it in. The new rows are made after the widening, so that they have the
        // full width.
        art.insert(art.begin(), 3, std::string(art[0].size(), '.'));
        for (std::string &row : art)
            for (char &c : row)
                if (darkOnLight) c = c == 'X' ? '.' : 'X';
        PictureModel view;
        LoadBinarised(view, TextMask(art));
        const TextCut cut = CutViewByText(
            view, ViewRect{3, 3, view.ImageWidth(), view.ImageHeight()}, Rows("HV 1\n%A\n"));
        ASSERT_TRUE(cut.Ok()) << cut.error;
        // The range starts at 3, 3, but the answer counts from the view's corner, so the true
        // extents move by 3.
        std::vector<GlyphExtent> shifted = page.truth;
        for (GlyphExtent &e : shifted) {
            e.left += 3;
            e.right += 3;
            e.top += 3;
            e.bottom += 3;
        }
        EXPECT_EQ(Show(Extents(cut)), Show(shifted));
        // Ink is what the text shows: the glyph text has the glyph's pixels set.
        const std::optional<GlyphMatrix> h = DecodeGlyphText(cut.rows[0].glyphs[0].box.text);
        ASSERT_TRUE(h);
        // Top left is the stem of the H, and the pixel to its right is background. Both hold for
        // dark on light too, where the ink is clear in the mask.
        EXPECT_EQ(h->At(0, 0), 1);
        EXPECT_EQ(h->At(0, 1), 0);
    }
    PictureModel empty;
    EXPECT_EQ(CutViewByText(empty, ViewRect{}, Rows("A")).error, "the picture is empty");
}

TEST(MendingACut, MergesAndSplitsGlyphsAsTheCutTrimsThem) {
    const glyph_font::Page page = glyph_font::Set({"H1V"});
    const InkMask ink = InkOfArt(page.art);
    const TextCut cut = CutByText(ink, Rows("H1V"));
    ASSERT_TRUE(cut.Ok()) << cut.error;
    const CutRow &row = cut.rows[0];

    const std::optional<CutGlyph> merged = MergeGlyphs(ink, row, row.glyphs[0], row.glyphs[1]);
    ASSERT_TRUE(merged);
    EXPECT_EQ(merged->label, "H1");
    EXPECT_EQ(merged->box.Extent().left, page.truth[0].left);
    EXPECT_EQ(merged->box.Extent().right, page.truth[1].right);
    EXPECT_EQ(merged->place.baseline, row.baseline);

    // Parting the merged glyph between them gives the two glyphs back.
    const auto parts = SplitGlyph(ink, row, *merged, page.truth[1].left - 1);
    // The column given is the empty one before the 1; equal boxes below show that both parts are
    // trimmed to their ink.
    ASSERT_TRUE(parts);
    EXPECT_EQ(parts->first.box.text, row.glyphs[0].box.text);
    EXPECT_EQ(parts->first.box.x, row.glyphs[0].box.x);
    EXPECT_EQ(parts->second.box.text, row.glyphs[1].box.text);
    // A label is not divided: the first part keeps all of it and the second gets none.
    EXPECT_EQ(parts->first.label, "H1");
    EXPECT_EQ(parts->second.label, "");
    // A part left without ink: no split.
    EXPECT_FALSE(SplitGlyph(ink, row, row.glyphs[0], page.truth[0].left));
    // The page's margin is 2 columns, so columns 0 and 1 hold no ink and give no glyph.
    EXPECT_FALSE(GlyphInColumns(ink, row, 0, 1, "x"));
}

}  // namespace
}  // namespace qm::imaging

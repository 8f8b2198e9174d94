/*
 * Checks the splitting of a binary mask by projection: counts of ink per line are turned into
 * runs, first for rows, then for columns within each band of rows, then for rows again within each
 * stretch of columns. Small masks pin down gaps and edges by hand, and random ones are compared
 * with a plain second version of the same passes. The last tests run the splits on a PictureModel,
 * which has to be loaded with a binarised mask first, and read back the boxes, outlines and
 * selection left in the view.
 */
#include <gtest/gtest.h>

#include <random>

#include "imaging/glyph_segmentation.h"
#include "lexicore.h"
#include "tests/imaging/glyph_test_support.h"

using namespace qm::imaging;

// In the namespace of the types, so the comparisons find them.
namespace qm::imaging {
// Both first and last are part of the run, so a run of one line has them equal.
static bool operator==(const LineRun &a, const LineRun &b) {
    return a.first == b.first && a.last == b.last;
}
static bool operator==(const GlyphExtent &a, const GlyphExtent &b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}
// GoogleTest finds these by the argument's namespace and prints them on a mismatch in place of raw
// bytes.
static void PrintTo(const LineRun &r, std::ostream *os) {
    *os << r.first << ".." << r.last;
}
static void PrintTo(const GlyphExtent &e, std::ostream *os) {
    *os << "(" << e.left << "," << e.top << "," << e.right << "," << e.bottom << ")";
}
}  // namespace qm::imaging

namespace {

std::vector<LineRun> Runs(const std::vector<int> &counts, int gap) {
    std::vector<LineRun> runs;
    FindRuns(counts.data(), static_cast<int>(counts.size()), gap, runs);
    return runs;
}

TEST(FindRuns, BridgesFewerThanGapEmptyLines) {
    struct Case {
        std::vector<int> counts;
        int gap;
        std::vector<LineRun> runs;
    };
    // Counts {1, 1, 0, 1} have one empty line inside: gap 1 parts them into 0..1 and 3..3, gap 2
    // joins them, because 1 is fewer than 2. Two empty lines need gap 3.
    const Case cases[] = {
        {{}, 1, {}},
        {{0, 0, 0}, 1, {}},
        {{1, 1, 0, 1}, 1, {{0, 1}, {3, 3}}},
        {{1, 1, 0, 1}, 2, {{0, 3}}},
        {{1, 0, 0, 1}, 2, {{0, 0}, {3, 3}}},
        {{1, 0, 0, 1}, 3, {{0, 3}}},
        {{0, 2, 0, 0}, 3, {{1, 1}}},  // trailing empty lines never belong to a run
        {{0, 2, 0}, 1, {{1, 1}}},
        {{5}, 1, {{0, 0}}},  // a run on the final line is reported once
        {{3, 0, 4}, 5, {{0, 2}}},
        {{1, 0, 1, 0, 0, 1}, 2, {{0, 2}, {5, 5}}},
        {{1, 0, 1}, 0, {{0, 0}, {2, 2}}},  // a gap below 1 counts as 1
    };
    for (const Case &c : cases) EXPECT_EQ(Runs(c.counts, c.gap), c.runs);
}

// The three passes written out plainly, one count per line and region.
std::vector<GlyphExtent> ReferenceExtents(const TextMask &m, int rowGap, int colGap) {
    auto at = [&](int x, int y) { return m.bytes[static_cast<size_t>(y) * m.width + x] != 0; };
    std::vector<GlyphExtent> out;
    std::vector<int> rows(static_cast<size_t>(m.height));
    for (int y = 0; y < m.height; ++y)
        for (int x = 0; x < m.width; ++x) rows[static_cast<size_t>(y)] += at(x, y);
    // Runs come from FindRuns, which the table above checks, so this reference tests the order of
    // the passes and the offsets between them. Boxes come band by band, left to right within each,
    // and the comparison with ProjectionExtents depends on that order.
    for (const LineRun &band : Runs(rows, rowGap)) {
        std::vector<int> columns(static_cast<size_t>(m.width));
        for (int x = 0; x < m.width; ++x)
            for (int y = band.first; y <= band.last; ++y)
                columns[static_cast<size_t>(x)] += at(x, y);
        for (const LineRun &stretch : Runs(columns, colGap)) {
            std::vector<int> fit;
            for (int y = band.first; y <= band.last; ++y) {
                int n = 0;
                for (int x = stretch.first; x <= stretch.last; ++x) n += at(x, y);
                fit.push_back(n);
            }
            // These runs count from the top of the band, so band.first is added back. A stretch
            // can give several boxes: with rowGap 1, counts {1, 0, 1} make two, although a
            // neighbour with ink in the middle row holds the band together.
            for (const LineRun &r : Runs(fit, rowGap))
                out.push_back(
                    {stretch.first, band.first + r.first, stretch.last, band.first + r.last});
        }
    }
    return out;
}

std::vector<GlyphExtent> Extents(const TextMask &m, int rowGap, int colGap) {
    return ProjectionExtents(m.bytes.data(), m.width, m.height, rowGap, colGap);
}

TEST(ProjectionExtents, SplitsOnOneEmptyColumnWithGapOneAndBridgesItWithGapTwo) {
    // The o pixels count as empty, which leaves ink in columns 1 and 3 with one empty column
    // between.
    const TextMask mask({"......", ".XoX..", ".XoX..", "......"});
    EXPECT_EQ(Extents(mask, 1, 1), (std::vector<GlyphExtent>{{1, 1, 1, 2}, {3, 1, 3, 2}}));
    EXPECT_EQ(Extents(mask, 1, 2), (std::vector<GlyphExtent>{{1, 1, 3, 2}}));
}

TEST(ProjectionExtents, RowGapThreeJoinsLinesTwoEmptyRowsApart) {
    const TextMask mask({
        "X..X..",
        "X.....",
        "......",
        "......",
        "X....X",
    });
    // Gap 2: two lines. Gap 3: one band; the stretch at column 0 has ink in
    // both lines and becomes one box spanning both, the others fit their ink.
    EXPECT_EQ(Extents(mask, 2, 1),
              (std::vector<GlyphExtent>{{0, 0, 0, 1}, {3, 0, 3, 0}, {0, 4, 0, 4}, {5, 4, 5, 4}}));
    EXPECT_EQ(Extents(mask, 3, 1),
              (std::vector<GlyphExtent>{{0, 0, 0, 4}, {3, 0, 3, 0}, {5, 4, 5, 4}}));
}

TEST(ProjectionExtents, GlyphsOnTheTopAndLeftEdgesKeepTheirFirstRowAndColumn) {
    const TextMask mask({"XX..", "X..X", "...X"});
    const std::vector<GlyphBox> boxes =
        BoxesForExtents(mask.bytes.data(), mask.width, Extents(mask, 1, 1));
    ASSERT_EQ(boxes.size(), 2u);
    // A box starts one pixel before its extent, so ink at column 0 and row 0 gives -1. Its size
    // still ends on the last ink: columns 0 to 1 give width 1 - 0 + 2 = 3.
    EXPECT_EQ(boxes[0].x, -1);
    EXPECT_EQ(boxes[0].y, -1);
    EXPECT_EQ(boxes[0].width, 3);
    EXPECT_EQ(boxes[0].height, 3);
    EXPECT_EQ(boxes[0].text, "07$1$0.0.3$2");
    EXPECT_EQ(boxes[1].x, 2);
    EXPECT_EQ(boxes[1].y, 0);
    EXPECT_EQ(boxes[1].width, 2);
    EXPECT_EQ(boxes[1].height, 3);
}

TEST(ProjectionExtents, EmptyMaskGivesNoExtents) {
    const TextMask mask({"....", "...."});
    EXPECT_TRUE(Extents(mask, 1, 1).empty());
}

TEST(ProjectionExtents, MatchesThePlainReferenceOnRandomMasks) {
    // A fixed seed and plain remainders give the same masks on each run. Sizes go down to a single
    // row or column, and gaps run from 1 to 4.
    std::mt19937 random(7);
    for (int trial = 0; trial < 300; ++trial) {
        const int w = 1 + static_cast<int>(random() % 40);
        const int h = 1 + static_cast<int>(random() % 30);
        const auto percent = 3 + random() % 30;
        std::vector<std::string> rows(static_cast<size_t>(h),
                                      std::string(static_cast<size_t>(w), '.'));
        for (std::string &row : rows)
            for (char &c : row)
                if (random() % 100 < percent) c = 'X';
        const TextMask mask(rows);
        const int rowGap = 1 + static_cast<int>(random() % 4);
        const int colGap = 1 + static_cast<int>(random() % 4);
        ASSERT_EQ(Extents(mask, rowGap, colGap), ReferenceExtents(mask, rowGap, colGap))
            << "trial " << trial;
    }
}

TEST(SplitByProjection, ReplacesTheBoxesOfTheView) {
    PictureModel view;
    EXPECT_EQ(SplitByProjection(view, 1, 1), 0);  // no picture: nothing to do
    EXPECT_TRUE(view.Boxes().empty());

    const TextMask mask({"......", ".XoX..", ".XoX..", "......"});
    LoadBinarised(view, mask);
    ASSERT_EQ(SplitByProjection(view, 1, 1), 0);
    ASSERT_EQ(view.Boxes().size(), 2u);
    EXPECT_EQ(view.Boxes()[0].text, "03$1$0.0.2$1");
    ASSERT_EQ(view.Outlines().size(), 2u);
    EXPECT_EQ(view.Outlines()[1].x, 2);
    // Selects a box so that the next split has a selection to drop.
    ASSERT_TRUE(view.Click(3, 1));
    ASSERT_TRUE(view.Selection());

    // A new split drops the selection and the old boxes.
    ASSERT_EQ(SplitByProjection(view, 1, 2), 0);
    EXPECT_FALSE(view.Selection());
    ASSERT_EQ(view.Boxes().size(), 1u);
    EXPECT_EQ(view.Boxes()[0].text, "2d$1$0.0.4$3");
    EXPECT_EQ(view.Zoom(), 1);
}

TEST(SplitByRegions, UsesTheEngineRegionsOfTheWholeView) {
    PictureModel view;
    EXPECT_EQ(SplitByRegions(view), -1);

    const TextMask mask({"......", ".X..X.", ".X..X.", "......", "..XX.."});
    LoadBinarised(view, mask);
    ASSERT_EQ(SplitByRegions(view), 0);
    // The engine's order: top to bottom, ties left to right.
    ASSERT_EQ(view.Boxes().size(), 3u);
    EXPECT_EQ(view.Boxes()[0].Extent().left, 1);
    EXPECT_EQ(view.Boxes()[0].text, "03$1$0.0.2$1");
    EXPECT_EQ(view.Boxes()[1].Extent().left, 4);
    EXPECT_EQ(view.Boxes()[2].text, "03$1$0.0.2$2");
    EXPECT_EQ(view.Outlines().size(), 3u);

    // No foreground: the region search finds nothing and the list empties.
    const TextMask blank({"....", "...."});
    LoadBinarised(view, blank);
    // Finding no region is still a success, so the answer is 0, unlike the -1 for a view with no
    // picture.
    ASSERT_EQ(SplitByRegions(view), 0);
    EXPECT_TRUE(view.Boxes().empty());
}

}  // namespace

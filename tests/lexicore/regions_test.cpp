// findRect on masks with known regions.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "lexicore.h"
#include "tests/support/engine_handles.h"

namespace {

using Rect = std::array<int, 4>;

// Draws the rows as a mask, runs findRect and regroups its flat result, four ints per region:
// left, top, right, bottom. With no regions the records are null and count is 0, so the loop
// doesn't touch them.
std::vector<Rect> Regions(const std::vector<const char *> &rows, float joinDistance = 0.0f) {
    int width = 0, height = 0;
    const std::vector<unsigned char> mask = MaskFromRows(rows, width, height);
    int count = -1;
    EngineBuffer<int> records;
    records.data = findRect(mask.data(), width, height, &count, joinDistance);
    std::vector<Rect> out;
    for (int i = 0; i < count; ++i)
        out.push_back({records.data[4 * i], records.data[4 * i + 1], records.data[4 * i + 2],
                       records.data[4 * i + 3]});
    return out;
}

}  // namespace

// Right and bottom name the last pixel inside, so a single pixel at (3, 2) is {3, 2, 3, 2}. Order
// is by top, then left: {4, 0, 5, 1} comes before {0, 1, 1, 2} because it starts one row higher.
// The dot within the ring stays a region of its own although the ring's rectangle encloses it.
TEST(FindRect, RegionsInReadingOrderWithInclusiveExtents) {
    const struct {
        const char *name;
        std::vector<const char *> rows;
        std::vector<Rect> expected;
    } cases[] = {
        {"empty", {"....", "...."}, {}},
        {"full", {"###", "###"}, {{0, 0, 2, 1}}},
        {"corners touch the edges",
         {"#..#", "....", "#..#"},
         {{0, 0, 0, 0}, {3, 0, 3, 0}, {0, 2, 0, 2}, {3, 2, 3, 2}}},
        {"diagonal pixels are one region", {"#..", ".#.", "..#"}, {{0, 0, 2, 2}}},
        {"top first, then left",
         {"....##", "##..##", "##....", "......", ".###.."},
         {{4, 0, 5, 1}, {0, 1, 1, 2}, {1, 4, 3, 4}}},
        {"ring holds its hole",
         {"#####", "#...#", "#.#.#", "#...#", "#####"},
         {{0, 0, 4, 4}, {2, 2, 2, 2}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Regions(c.rows), c.expected);
    }
}

TEST(FindRect, JoinDistanceJoinsCloseRegions) {
    // The last row is wider, and the short ones count as padded with empty pixels. One empty row
    // parts the two regions on the left, so 1.0 joins them. Two empty columns part the result from
    // the pixel at (3, 4), so that needs 2.0. A negative distance joins nothing, just as 0 does.
    const std::vector<const char *> rows = {"#.", "..", "#.", "#.", "...#"};
    EXPECT_EQ(Regions(rows, 0.0f).size(), 3u);
    EXPECT_EQ(Regions(rows, 1.0f), (std::vector<Rect>{{0, 0, 0, 3}, {3, 4, 3, 4}}));
    EXPECT_EQ(Regions(rows, 2.0f), (std::vector<Rect>{{0, 0, 3, 4}}));
    EXPECT_EQ(Regions(rows, -5.0f).size(), 3u);
}

TEST(FindRect, NoRegionsGivesNullAndZeroCount) {
    std::vector<unsigned char> mask(12, 0);
    // Begins at 7 so that the zero must come from the call.
    int count = 7;
    int *records = findRect(mask.data(), 4, 3, &count, 0.0f);
    EXPECT_EQ(records, nullptr);
    EXPECT_EQ(count, 0);
}

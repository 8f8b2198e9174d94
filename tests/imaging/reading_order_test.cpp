/*
 * Checks the order in which glyph boxes are read, and stepping through that order from a selected
 * box. Boxes are given in arbitrary list order; results are indices into that list, so the boxes
 * themselves are not moved.
 */
#include "imaging/reading_order.h"

#include <gtest/gtest.h>

namespace qm::imaging {
namespace {

// Takes the first and last ink pixel in each direction, both inclusive; the text plays no part in
// the order.
GlyphBox Box(int left, int top, int right, int bottom) {
    return BoxAroundExtent({left, top, right, bottom}, "");
}

TEST(ReadingOrder, LinesTopToBottomEachLeftToRight) {
    struct Case {
        const char *name;
        std::vector<GlyphBox> boxes;
        std::vector<size_t> order;
    };
    // In the dot case rows 0..1 and 3..9 share nothing, but the "l" spans 0..9 and ties both to
    // one line.
    const Case cases[] = {
        // The region search lists by top, then left: "aT" comes as T, a.
        {"a short glyph before a tall one", {Box(10, 0, 15, 9), Box(0, 4, 5, 9)}, {1, 0}},
        // The dot of an "i" starts the line above its stem, beside an "l".
        {"a dot joins its line through its neighbour",
         {Box(0, 0, 1, 1), Box(4, 0, 5, 9), Box(0, 3, 1, 9)},
         {0, 2, 1}},
        {"two lines",
         {Box(20, 12, 25, 20), Box(0, 0, 5, 8), Box(0, 12, 5, 20), Box(20, 1, 25, 8)},
         {1, 3, 2, 0}},
        {"a column of two parts: the upper first",
         {Box(0, 5, 5, 9), Box(0, 0, 5, 3), Box(8, 0, 9, 9)},
         {1, 0, 2}},
        {"no boxes", {}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ReadingOrder(c.boxes), c.order);
    }
}

TEST(ReadingOrder, NextAndPreviousStopAtTheEnds) {
    // These read as 1, 0, 2. Without a current box, stepping forward starts at 1 and backward at
    // 2.
    const std::vector<GlyphBox> boxes = {Box(10, 0, 15, 9), Box(0, 4, 5, 9), Box(20, 0, 25, 9)};
    EXPECT_EQ(NextInReadingOrder(boxes, std::nullopt, true), 1u);
    EXPECT_EQ(NextInReadingOrder(boxes, std::nullopt, false), 2u);
    EXPECT_EQ(NextInReadingOrder(boxes, 1, true), 0u);
    EXPECT_EQ(NextInReadingOrder(boxes, 0, true), 2u);
    EXPECT_EQ(NextInReadingOrder(boxes, 2, true), std::nullopt);
    EXPECT_EQ(NextInReadingOrder(boxes, 0, false), 1u);
    EXPECT_EQ(NextInReadingOrder(boxes, 1, false), std::nullopt);
    EXPECT_EQ(NextInReadingOrder({}, std::nullopt, true), std::nullopt);
}

}  // namespace
}  // namespace qm::imaging

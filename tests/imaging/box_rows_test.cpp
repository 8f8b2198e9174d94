#include "imaging/box_rows.h"

#include <gtest/gtest.h>

using namespace qm::imaging;

namespace {

GlyphBox Box(int left, int top, int right, int bottom) {
    return BoxAroundExtent({left, top, right, bottom}, "t");
}

}  // namespace

TEST(PlacesInTextRows, EachBoxFromItsOwnRowsBaseline) {
    // Row 1 (rows 10-22): A B on baseline 20, a full stop, a g below it and an
    // apostrophe above it. Row 2 (rows 40-49), given first: x y with the tie
    // between bottoms 48 and 49 going to the lower row.
    const std::vector<GlyphBox> boxes = {
        Box(0, 40, 4, 48),   Box(6, 44, 9, 49),   Box(0, 12, 5, 20),   Box(7, 12, 12, 20),
        Box(14, 19, 15, 20), Box(17, 14, 21, 22), Box(23, 10, 24, 13),
    };
    const std::vector<BoxRowPlace> places = PlacesInTextRows(boxes);
    const int expected[][2] = {{-9, -1}, {-5, 0}, {-8, 0}, {-8, 0}, {-1, 0}, {-6, 2}, {-10, -7}};
    ASSERT_EQ(places.size(), boxes.size());
    for (size_t i = 0; i < boxes.size(); ++i) {
        EXPECT_EQ(places[i].top, expected[i][0]) << i;
        EXPECT_EQ(places[i].bottom, expected[i][1]) << i;
    }
    EXPECT_TRUE(PlacesInTextRows({}).empty());
}

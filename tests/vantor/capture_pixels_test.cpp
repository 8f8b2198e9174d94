// The tester view's recognition input.
#include "vantor/capture_pixels.h"

#include <gtest/gtest.h>

#include <vector>

using namespace qm::vantor;

namespace {

// A picture whose pixel (x, y) is R = x, G = y, B = 200.
std::vector<unsigned char> Gradient(int width, int height) {
    std::vector<unsigned char> rgb;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            rgb.insert(rgb.end(),
                       {static_cast<unsigned char>(x), static_cast<unsigned char>(y), 200});
    return rgb;
}

// The input has three bytes per pixel and the output four, with the fourth byte 0 both inside and
// outside the picture. The view keeps its own size, and the picture is not scaled to fill it.
TEST(ViewPixels, SmallerPictureSitsTopLeftOnBlack) {
    const auto rgb = Gradient(3, 2);
    const auto out = ViewPixels(rgb.data(), 3, 2, 5, 4);
    ASSERT_EQ(out.size(), 5u * 4u * 4u);
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 5; ++x) {
            const unsigned char *p = &out[(static_cast<size_t>(y) * 5 + x) * 4];
            const bool inside = x < 3 && y < 2;
            EXPECT_EQ(p[0], inside ? x : 0) << x << "," << y;
            EXPECT_EQ(p[1], inside ? y : 0) << x << "," << y;
            EXPECT_EQ(p[2], inside ? 200 : 0) << x << "," << y;
            EXPECT_EQ(p[3], 0);
        }
    }
}

TEST(ViewPixels, LargerPictureIsCutAtTheViewEdges) {
    const auto rgb = Gradient(10, 8);
    const auto out = ViewPixels(rgb.data(), 10, 8, 4, 3);
    ASSERT_EQ(out.size(), 4u * 3u * 4u);
    // The view's last pixel must be the picture's pixel (3, 2), at input offset (2 * 10 + 3) * 3 =
    // 69. Stepping through the input by the view's width of 4 would land on pixel 11, which is (1,
    // 1), and fail here.
    const unsigned char *last = &out[(2 * 4 + 3) * 4];
    EXPECT_EQ(last[0], 3);
    EXPECT_EQ(last[1], 2);
    EXPECT_EQ(last[2], 200);
}

// One zero side is enough to give an empty result, even with a height of 5.
TEST(ViewPixels, EmptyViewGivesNothing) {
    const auto rgb = Gradient(2, 2);
    EXPECT_TRUE(ViewPixels(rgb.data(), 2, 2, 0, 5).empty());
}

}  // namespace

// Integer rectangle and point in window or screen pixels.
#pragma once

#include <algorithm>
#include <cstdlib>

namespace qm::imaging {

struct PixelPoint {
    int x = 0;
    int y = 0;
};

// May be inverted (left > right or top > bottom) until normalised.
struct PixelRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    bool IsAllZero() const { return left == 0 && top == 0 && right == 0 && bottom == 0; }
    PixelRect Normalized() const {
        return {std::min(left, right), std::min(top, bottom), std::max(left, right),
                std::max(top, bottom)};
    }
    PixelRect Inflated(int by) const { return {left - by, top - by, right + by, bottom + by}; }
    // Right and bottom are exclusive.
    bool Contains(PixelPoint p) const {
        return left <= p.x && p.x < right && top <= p.y && p.y < bottom;
    }
    bool operator==(const PixelRect &o) const {
        return left == o.left && top == o.top && right == o.right && bottom == o.bottom;
    }
    bool operator!=(const PixelRect &o) const { return !(*this == o); }
};

}  // namespace qm::imaging

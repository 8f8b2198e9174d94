// A picture as R, G, B bytes per pixel, rows top-down without padding.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace qm::imaging {

// Allocate sets the size and clears the pixels to black; it must have succeeded before At turns a
// position into a pointer to that pixel's three bytes. At checks no bounds, so x and y must lie
// inside the picture: at width 10, pixel (2, 1) starts at byte 36.
struct RgbImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgb;

    bool Allocate(int w, int h) {
        if (w <= 0 || h <= 0) return false;
        width = w;
        height = h;
        rgb.assign(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 3, 0);
        return true;
    }
    bool Empty() const { return width <= 0 || height <= 0; }
    std::uint8_t *At(int x, int y) {
        return rgb.data() + (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                             static_cast<std::size_t>(x)) *
                                3;
    }
    const std::uint8_t *At(int x, int y) const {
        return rgb.data() + (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                             static_cast<std::size_t>(x)) *
                                3;
    }
};

}  // namespace qm::imaging

// A glyph box: the outline rectangle one pixel outside a glyph's extent, and its glyph text.
#pragma once

#include <cstdint>
#include <string>

namespace qm::imaging {

// Inclusive pixel rectangle of a glyph as a segmentation finds it.
struct GlyphExtent {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

// Drawn as a one-pixel stroke along x, x + width, y and y + height, the
// outline lies one pixel outside the extent on every side.
struct GlyphBox {
    int32_t x = 0;       // left - 1 (may be -1 for a glyph on the left edge)
    int32_t y = 0;       // top - 1
    int32_t width = 0;   // right - left + 2
    int32_t height = 0;  // bottom - top + 2
    std::string text;    // glyph text of the extent

    // Click test in canvas pixels: x <= px < x + width and y <= py < y + height.
    bool Contains(int px, int py) const {
        return x <= px && px < x + width && y <= py && py < y + height;
    }
    GlyphExtent Extent() const { return {x + 1, y + 1, x + width - 1, y + height - 1}; }
};

// The box around an extent, with its glyph text already built.
inline GlyphBox BoxAroundExtent(const GlyphExtent &e, std::string text) {
    GlyphBox box;
    box.x = e.left - 1;
    box.y = e.top - 1;
    box.width = e.right - e.left + 2;
    box.height = e.bottom - e.top + 2;
    box.text = std::move(text);
    return box;
}

}  // namespace qm::imaging

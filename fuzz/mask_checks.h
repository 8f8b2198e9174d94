// Properties every segmentation result must have, shared by the mask fuzzers.
#pragma once

#include <vector>

#include "fuzz/fuzz_input.h"
#include "imaging/glyph_box.h"
#include "imaging/glyph_text.h"

using namespace qm::imaging;

// The extent lies in the mask and its edges touch foreground. The projection
// split fits rows last, so only its top and bottom are tight: its columns are
// those of the whole text line (tightColumns false).
inline void CheckTightExtent(const unsigned char *mask, int width, int height, const GlyphExtent &e,
                             bool tightColumns = true) {
    FUZZ_CHECK(0 <= e.left && e.left <= e.right && e.right < width);
    FUZZ_CHECK(0 <= e.top && e.top <= e.bottom && e.bottom < height);
    auto at = [&](int x, int y) { return mask[static_cast<size_t>(y) * width + x] != 0; };
    bool left = false, right = false, top = false, bottom = false;
    for (int y = e.top; y <= e.bottom; ++y) {
        left = left || at(e.left, y);
        right = right || at(e.right, y);
    }
    for (int x = e.left; x <= e.right; ++x) {
        top = top || at(x, e.top);
        bottom = bottom || at(x, e.bottom);
    }
    FUZZ_CHECK(top && bottom);
    if (tightColumns) FUZZ_CHECK(left && right);
}

// The box's glyph text reads back as the extent's pixels down to its last
// foreground row, and its box is the extent's outline.
inline void CheckBoxReadsBack(const unsigned char *mask, int rowLength, const GlyphExtent &e,
                              const GlyphBox &box) {
    FUZZ_CHECK(box.x == e.left - 1 && box.y == e.top - 1);
    FUZZ_CHECK(box.width == e.right - e.left + 2 && box.height == e.bottom - e.top + 2);
    const std::optional<GlyphMatrix> glyph = DecodeGlyphText(box.text);
    FUZZ_CHECK(glyph.has_value());
    const int w = e.right - e.left + 1;
    FUZZ_CHECK(glyph->width == w);
    FUZZ_CHECK(glyph->height >= 1 && glyph->height <= e.bottom - e.top + 1);
    for (int r = 0; r < glyph->height; ++r)
        for (int c = 0; c < w; ++c)
            FUZZ_CHECK(glyph->At(r, c) ==
                       (mask[static_cast<size_t>(e.top + r) * rowLength + e.left + c] != 0));
}

// The ink of a binarised picture: which side of the threshold the glyphs are,
// and a mask of them for the cut guided by the text.
#pragma once

#include <optional>
#include <vector>

#include "imaging/picture_model.h"

namespace qm::imaging {

// A mask with ink non-zero and background 0, width x height bytes, rows
// top-down, cut from a larger picture at (left, top).
struct InkMask {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    std::vector<unsigned char> bytes;

    unsigned char At(int x, int y) const {
        return bytes[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)];
    }
};

// Which side of a binarised mask (rowLength bytes per row) is ink: the set
// bytes or the clear ones. Glyphs leave whole rows between text rows and whole
// columns between glyphs free of ink, the background never does; so the side
// with more empty rows and columns is ink, and with a tie, the smaller side.
// A picture of one colour gets the empty side as ink: it has none.
bool InkIsSet(const unsigned char *mask, int width, int height, int rowLength);

// The ink of a mask of width x height bytes (rowLength bytes per row) as 1:
// where it is set, or where it is clear when `inkIsSet` is false.
InkMask InkOf(const unsigned char *mask, int width, int height, int rowLength, bool inkIsSet);

// The ink of a view's binarised picture inside `range` (view pixels, right and
// bottom exclusive; all-zero: the whole picture), with the ink side decided as
// above. The range is clipped to the loaded picture, since the view is black
// beyond it whatever the picture's background. Nothing without a binarised
// picture or when the clipped range is empty.
std::optional<InkMask> ViewInk(const PictureModel &view, ViewRect range);

}  // namespace qm::imaging

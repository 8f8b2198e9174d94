// The order in which a person reads glyph boxes: lines top to bottom, each
// left to right, whatever order a segmentation listed them in.
#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "imaging/glyph_box.h"

namespace qm::imaging {

// Indices of `boxes` in reading order. Boxes whose rows overlap, directly or
// through other boxes, stand in one line (the dot of an "i" with its line's
// tall letters); lines go top to bottom, and within a line boxes go left to
// right, the upper one first when two start in the same column.
std::vector<size_t> ReadingOrder(const std::vector<GlyphBox> &boxes);

// The box after (forward) or before `current` in reading order; with no
// current box the first or the last one. Nothing at the end of the order or
// with no boxes.
std::optional<size_t> NextInReadingOrder(const std::vector<GlyphBox> &boxes,
                                         std::optional<size_t> current, bool forward);

}  // namespace qm::imaging

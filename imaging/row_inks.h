// Rows set without leading run into each other: the descenders of one reach
// the lines of the next one's capitals, and no line between them parts the
// two. Each row then keeps its own ink.
#pragma once

#include <vector>

#include "imaging/ink_mask.h"
#include "imaging/text_row_bands.h"

namespace qm::imaging {

// Each band's ink, as a mask of the band's lines and of any lines further out
// that its own ink reaches (left and top in the same picture as `ink`'s). Where
// two bands touch, a piece of ink crossing the line between them that reaches
// no more than a third of a band past it, and less far than it reaches into
// the other band, goes whole to that other band's row: a descender with its
// bowl, the top of a tall glyph with its stem. Other pieces stay cut at the
// line, as are bands parted by a gap.
std::vector<InkMask> OwnInkOfRows(const InkMask &ink, const std::vector<RowBand> &bands);

// Whether any two neighbouring bands touch.
bool AnyBandsTouch(const std::vector<RowBand> &bands);

}  // namespace qm::imaging

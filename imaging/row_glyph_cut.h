// Cutting text rows into the glyphs their texts name: a dynamic programme per
// row over the places the picture allows a cut, repeated over the page as it
// learns how wide each character is.
#pragma once

#include <string>
#include <vector>

#include "imaging/ink_mask.h"
#include "imaging/row_text.h"
#include "imaging/text_row_bands.h"

namespace qm::imaging {

// A glyph's columns in the mask, both inclusive, trimmed to the columns where
// it has ink inside its row band.
struct GlyphColumns {
    int left = 0;
    int right = 0;
};

struct RowGlyphCut {
    std::vector<GlyphColumns> glyphs;  // one per glyph of the row's text, left to right
    std::string error;                 // why the row could not be cut; empty on success
};

// Cuts each band into the glyphs of the row text at the same index (the two
// lists are equally long). Where glyphs touch, a cut goes through a thin column.
std::vector<RowGlyphCut> CutRowsIntoGlyphs(const InkMask &ink, const std::vector<RowBand> &bands,
                                           const std::vector<RowText> &rows);

// The same with a mask of its own for each row, the whole of which is the row
// (OwnInkOfRows).
std::vector<RowGlyphCut> CutRowsIntoGlyphs(const std::vector<InkMask> &rowInks,
                                           const std::vector<RowText> &rows);

}  // namespace qm::imaging

// The text rows of an ink mask when nobody has said how many there are, and
// the pieces of a row that stand too far apart to be read as one run of text.
#pragma once

#include <vector>

#include "imaging/ink_mask.h"
#include "imaging/text_row_bands.h"

namespace qm::imaging {

// The rows a text of as many lines as the picture shows would be cut into:
// FindTextRows for the least row count that leaves no row of ink out and
// holds no two rows in one band (rows set without leading that touch count
// as two where the recogniser parts them, at the pitch their ink repeats
// at). Proposing one line per band thus gives a text the guided cut sees the
// same rows in.
RowBandSearch FindRowsOfText(const InkMask &ink);

// Columns of the mask, both inclusive.
struct ColumnSpan {
    int left = 0;
    int right = 0;
};

// The inked columns of a band, in pieces parted by empty stretches at least
// `gapRatio` times the band's height wide (columns of a table, the buttons of
// a bar); narrower gaps, spaces between words, stay inside a piece. Left to
// right; none for a band without ink.
std::vector<ColumnSpan> RowPieces(const InkMask &ink, const RowBand &band, double gapRatio);

}  // namespace qm::imaging

// Finding the text rows of an ink mask when the number of rows is known.
#pragma once

#include <string>
#include <vector>

#include "imaging/ink_mask.h"

namespace qm::imaging {

// Rows of the mask, both inclusive.
struct RowBand {
    int top = 0;
    int bottom = 0;
};

struct RowBandSearch {
    std::vector<RowBand> bands;  // top to bottom; empty on failure
    std::string error;           // empty on success
};

// Finds exactly `rowCount` text rows. Stretches of ink rows are the start:
// stretches of detached parts (the dots of ":" and "i", the bars of "=", the
// parts of a Chinese character standing above one another) join the row they
// belong to, specks far from any row are left out, and stretches as tall as
// several rows (tight line spacing) are split at their thinnest ink rows near
// even spacing; one that holds every row (rows set without leading touch
// throughout) at even spacing itself.
RowBandSearch FindTextRows(const InkMask &ink, int rowCount);

}  // namespace qm::imaging

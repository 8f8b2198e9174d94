// Where the glyph boxes of a cut sit in their text rows: boxes whose rows
// overlap make one text row (the projection split leaves ink-free rows
// between text rows), and its baseline is the last ink row of most of them.
#pragma once

#include <vector>

#include "imaging/glyph_box.h"

namespace qm::imaging {

// A glyph's first and last ink rows counted from its row's baseline, downward positive.
struct BoxRowPlace {
    int top = 0;
    int bottom = 0;
};

// The place of every box, in the order given.
std::vector<BoxRowPlace> PlacesInTextRows(const std::vector<GlyphBox> &boxes);

}  // namespace qm::imaging

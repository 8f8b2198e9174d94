// A page of new lines of a face for reading a trained file back: lines
// spliced from the kept rows' glyphs, cut where the labelling cut and stacked
// as a screen stacks its rows.
#pragma once

#include <optional>
#include <vector>

#include "trainer/kept_rows.h"
#include "training/read_back.h"

namespace qm::training {

// The share of the way from a row's darkest ink to its paper at which the
// labelling cut it, the median over the rows that kept their binarised
// picture; none without one.
std::optional<double> LabelledThreshold(const std::vector<trainer::KeptRow> &rows);

// `perFace` lines per face spliced from the rows (their own seed, not the
// training's), binarised at the labelled threshold (spliced drawings are
// stretched to black and white; Otsu's without one) and stacked half a
// line's ink height apart. No rows when the rows cut into no glyphs.
ReadBackPage NewLinesPage(const std::vector<trainer::KeptRow> &rows, int perFace = 12);

}  // namespace qm::training

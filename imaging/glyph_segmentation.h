// Cutting the binarised picture of the view into glyph boxes.
#pragma once

#include <vector>

#include "imaging/glyph_box.h"

namespace qm::imaging {

class PictureModel;

// A stretch of lines that belong to one object: its first and last non-empty line.
struct LineRun {
    int first = 0;
    int last = 0;
};

// Appends to `runs` the runs of counts[0..n-1]: up to gap - 1 empty lines
// inside a run are bridged, `gap` empty lines end it (gap >= 1; smaller counts as 1).
void FindRuns(const int *counts, int n, int gap, std::vector<LineRun> &runs);

// The glyph extents of a mask (width x height bytes, non-zero = foreground) by
// three projection passes: text lines with rowGap, glyph columns within each
// line with colGap, then the vertical fit of each column with rowGap. In order:
// lines top to bottom, columns left to right, fits top to bottom.
std::vector<GlyphExtent> ProjectionExtents(const unsigned char *mask, int width, int height,
                                           int rowGap, int colGap);

// Boxes with glyph texts for extents of a mask with rowLength bytes per row.
std::vector<GlyphBox> BoxesForExtents(const unsigned char *mask, int rowLength,
                                      const std::vector<GlyphExtent> &extents);

// Replaces the view's boxes by the projection split of its binarised picture.
// 0 when done or when there is no binarised picture (nothing changes then);
// -1 when memory runs out (nothing changes).
int SplitByProjection(PictureModel &view, int rowGap, int colGap);

// Replaces the view's boxes by the engine's region search over the mask of the
// whole view. 0 when done; -1 without a binarised picture or mask.
int SplitByRegions(PictureModel &view);

}  // namespace qm::imaging

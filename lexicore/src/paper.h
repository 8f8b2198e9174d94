// The page Tesseract is given for a mask: glyphs dark on light paper with a
// margin and, where asked, the text rows moved apart.
//
// Tesseract reads each word of a page through a box that reaches from the
// row's baseline down by the row's descenders and up by its x-height and
// ascenders, values it estimates from the row's blobs. Faces without the
// usual shapes (segment displays) get estimates up to twice the row's height, so the box takes in
// pieces of the rows above and below: those read as points, bars or glyphs that are not there, or
// shrink the row until its points vanish. Blank paper between the rows keeps every box to its own
// row.
#pragma once

#include <vector>

namespace lexicore {

// Inked lines of a mask (width x height bytes, 0xFF = glyph) that hold a text
// row: [top, bottom) runs of lines with ink, top to bottom. The ink is the
// value of fewer pixels: a light screen binarised as it comes has its paper
// at 0xFF and its text at 0, which Tesseract reads as light text on dark. A
// run lower than a fraction of the middle run's height (a row of points, an
// accent line, a segment glyph's half) joins the nearer run beside it, and so
// do runs that a gap of up to an eighth of that height, two lines at least,
// parts when one of them is lower than 0.7 of it (the halves of segment
// glyphs; full rows that close stay apart). Rows set without leading touch:
// a run whose ink per line repeats at a pitch is cut into rows of that pitch
// (three of them at least on a page of one run, and a run far taller than
// most on a page of several).
struct InkRows {
    struct Row {
        int top;
        int bottom;
    };
    std::vector<Row> rows;
    unsigned char ink = 0xFF;
};
InkRows FindInkRows(const unsigned char *mask, int width, int height);

class Paper {
public:
    // The mask on paper with margin lines of paper all round; with spreadRows,
    // each gap between two ink rows grows by the taller row's height, added
    // in its middle, and the ink is dark whichever value it has in the mask
    // (a mask left as it is keeps 0xFF dark, as it always came).
    Paper(const unsigned char *mask, int width, int height, int margin, bool spreadRows);

    const std::vector<unsigned char> &Pixels() const { return pixels_; }
    int Width() const { return width_; }
    // Whether paper was added between rows (a page of one row, or one too
    // tall to grow, is left as it is).
    bool RowsMoved() const { return pieces_.size() > 1; }
    int Height() const { return height_; }

    // Mask coordinates of a paper position (x less the margin; y through the
    // moved rows, lines of added paper counting as the line after them).
    int MaskX(int paperX) const { return paperX - margin_; }
    int MaskY(int paperY) const;

private:
    // Mask lines from maskTop on lie on the paper from paperTop on (both
    // without the margin), up to the next piece.
    struct Piece {
        int maskTop;
        int paperTop;
    };
    std::vector<unsigned char> pixels_;
    std::vector<Piece> pieces_;
    int width_ = 0;
    int height_ = 0;
    int margin_ = 0;
};

}  // namespace lexicore

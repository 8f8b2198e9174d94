// Lines spliced from the kept rows' own glyphs: each row is cut into its
// characters again, and new lines are set from those grey drawings with the
// spacing the face showed between them, so a training line looks like a line
// of the screen (a dot tucked against the digit before it, a narrow "1" in a
// wide cell) while its characters come in an order no row had.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "imaging/picture_file.h"
#include "trainer/kept_rows.h"
#include "training/line_page.h"

namespace qm::training {

// A glyph of a kept row: its grey box (background stretched to white, the
// darkest ink to black) and how far its lowest ink row lies below its row's
// baseline.
struct RowPiece {
    std::string label;  // UTF-8
    imaging::GreyPicture picture;
    int inkLeft = 0;  // the ink's first and last column and last row in the picture
    int inkRight = 0;
    int inkBottom = 0;
    int belowBaseline = 0;
};

// The space a face leaves around a character: the gap between two glyphs
// of one word is the left one's `right` plus the right one's `left`.
struct Bearings {
    double left = 0;
    double right = 0;
};

struct RowPieces {
    std::vector<RowPiece> pieces;
    std::map<std::string, Bearings> bearings;  // by label; fitted to the gaps the rows showed
    Bearings usual;                            // for a label no gap was seen beside
    // What each space the rows showed added to its glyphs' bearings.
    std::vector<double> spaces;
    // Marks a face draws without an advance of their own, inside the gap
    // between two glyphs (a segment display's decimal point): a glyph after
    // one is set as if the mark were not there.
    std::set<std::string> withoutAdvance;
    // The screen sets its glyphs at whole pixels: a character's drawings on it
    // are alike wherever it stands.
    bool wholePixels = false;
};

// Cuts each row (its text one row) into its glyphs; a row whose cut fails
// gives nothing. Rows go into faces by how high their tallest glyph stands
// above the baseline (a face's rows within a tenth of each other), so that a
// spliced line never sets a small face's "x" beside a large face's "X" that
// it would be taken for. Each face's bearings fitted by least squares to
// every gap between two glyphs of a word. A narrow glyph whose neighbours in
// a word stand no more than two columns farther apart than those two glyphs
// do elsewhere counts as a mark without an advance. Faces from the lowest up.
std::vector<RowPieces> CutKeptRows(const std::vector<trainer::KeptRow> &rows);

// How many spliced lines a library gets: enough that each drawing shows up
// about twelve times, never fewer than 48.
int SplicedLineCount(const RowPieces &pieces);

// The share of the training's lines that close on one of the face's points:
// a point that ends a row is the last few columns of ink before the line's
// edge, and the rows seldom end on one (a small Chinese face's line-end "。"
// was dropped in four rows of four while those inside a row were read).
inline constexpr double kClosedLineShare = 0.5;

// `count` lines of the pieces, each character as often as any other (one of
// its drawings at random), and besides a mark without an advance after about
// one glyph in seven, in six to sixteen words of one to seven glyphs,
// `closedShare` of the lines closing on one of the face's points (".", "。",
// ...; a mark without an advance aside: it follows a glyph often anyway);
// glyphs on a common baseline, spaced by their bearings, words by those and
// a space the rows showed. Each drawing is set a random fraction of a pixel to the
// right, its ink shared between neighbouring columns, as a screen sets each
// glyph at its own fraction; on a face set at whole pixels, as it stands.
// Overlapping drawings keep the darker pixel.
std::vector<LinePicture> SplicedLines(const RowPieces &pieces, int count, uint32_t seed,
                                      double closedShare);

}  // namespace qm::training

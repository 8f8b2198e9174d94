// What the guided cut learns of a page: how wide each character's glyph is,
// how wide the gaps between letters and words are. Used by the guided cut only.
#pragma once

#include <unordered_map>
#include <vector>

#include "imaging/row_cut_places.h"
#include "imaging/row_text.h"

namespace qm::imaging::guided {

// How wide a character's ink is likely to be before the page shows it.
enum WidthClass { kNormal = 0, kNarrow = 1, kWide = 2 };

WidthClass ClassOf(char32_t c);

double Median(std::vector<double> values);

// Widths and gaps learnt from rows cut so far.
struct PageModel {
    std::unordered_map<char32_t, std::vector<double>> widths;
    double classWidth[3] = {0, 0, 0};
    double letterGap = 0;
    double wordGap = 0;
    double glyphInk = 0;
    std::unordered_map<char32_t, double> medianWidth;
    // Width of a character never seen: scale * its usual ink width + offset, give or
    // take spread.
    double scale = 0;
    double offset = 0;
    double spread = 0;

    bool HasGaps() const { return letterGap > 0 && wordGap > letterGap; }
};

// What a glyph of a character should measure, as a mean and a spread.
struct WidthGuess {
    double mean = 0;
    double spread = 1;
};

// The width a glyph of the character should have in this row.
WidthGuess GuessWidth(const PageModel &model, const RowState &row, const RowText &text,
                      const RowGlyph &glyph);

// The gap from which on a gap between glyphs counts as a word space.
double SpaceLimit(const PageModel &model, const RowState &row);

// How wide the gap between two letters of a word is: what the page showed, or
// before that the row's usual gap between ink stretches.
double LetterGap(const PageModel &model, const RowState &row);

// Learns the model from the rows cut so far.
PageModel Learn(const std::vector<RowState> &states, const std::vector<RowText> &rows);

}  // namespace qm::imaging::guided

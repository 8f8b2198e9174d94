// The places where a text row may be cut between glyphs, and the state of
// one row while the guided cut works on it. Used by the guided cut only.
#pragma once

#include <bitset>
#include <cstdint>
#include <vector>

#include "imaging/ink_mask.h"
#include "imaging/row_glyph_cut.h"
#include "imaging/row_text.h"
#include "imaging/text_row_bands.h"

namespace qm::imaging::guided {

// A place between two glyphs: the glyph before ends at leftEnd at the latest,
// the one after starts at rightStart at the earliest.
struct Candidate {
    int leftEnd = 0;
    int rightStart = 0;
    int gap = 0;         // empty columns between; 0 for a cut through ink
    double inkCost = 0;  // cost of cutting through ink here
    bool throughInk = false;
};

// Everything of one row the passes read again and again.
struct RowState {
    int top = 0;
    int height = 0;
    int left = -1;  // first and last column with ink in the band
    int right = -1;
    std::vector<int> columns;  // ink per column inside the band
    // Per column, lineWords words of bits: which of the band's lines hold ink.
    int lineWords = 0;
    std::vector<uint64_t> columnLines;
    std::vector<int> nextInk;       // first ink column at or after x (x in 0..width)
    std::vector<int> prevInk;       // last ink column at or before x - 1 (x in 0..width)
    std::vector<long long> prefix;  // ink of columns before x
    std::vector<Candidate> candidates;
    int runs = 0;  // stretches of ink columns separated by empty ones
    long long ink = 0;

    // Pitch of a monospaced row: centre of cell n at pitchStart + n * pitch.
    bool monospaced = false;
    double pitchStart = 0;
    double pitch = 0;
    bool strictPitch = false;  // every glyph close to its cell

    std::vector<int> ends;  // the cut: candidate index after each glyph
    std::vector<int> starts;
    std::vector<GlyphColumns> glyphs;  // the columns of each glyph of the cut
    bool cut = false;

    int FirstInk(int from) const { return nextInk[static_cast<size_t>(from)]; }
    int LastInk(int to) const { return prevInk[static_cast<size_t>(to) + 1]; }
    // How many of the band's lines hold ink in columns from..to.
    int InkLinesOf(int from, int to) const {
        int lines = 0;
        for (int w = 0; w < lineWords; ++w) {
            uint64_t any = 0;
            for (int x = from; x <= to; ++x)
                any |= columnLines[static_cast<size_t>(x) * static_cast<size_t>(lineWords) +
                                   static_cast<size_t>(w)];
            lines += static_cast<int>(std::bitset<64>(any).count());
        }
        return lines;
    }
    long long InkBetween(int from, int to) const {
        return prefix[static_cast<size_t>(to) + 1] - prefix[static_cast<size_t>(from)];
    }
};

// The row's column ink and its cut places: its empty column stretches and,
// inside its ink stretches, the sides of thin valleys and the places where
// neighbouring columns' ink does not meet.
RowState ProfileRow(const InkMask &ink, const RowBand &band);

// Adds cut places where a monospaced row's cells meet inside an ink stretch
// (and a column either side), for glyphs that touch over a whole stem, as an
// LCD-smoothed face's do; their cost is by the ink they cross. False when the
// row has no pitch or no such place is new.
bool AddCellCuts(RowState &row, int firstCell, int lastCell);

// Keeps the cut's glyph columns (row.starts and row.ends set), which every
// later step reads.
void Settle(RowState &row);

inline GlyphColumns ColumnsOf(const RowState &row, int k) {
    return row.glyphs[static_cast<size_t>(k)];
}

// The first guess of a row: its ink stretches, where they are as many as its
// glyphs. False (and no cut) otherwise.
bool TakeStretchesAsGlyphs(RowState &row, const RowText &text);

}  // namespace qm::imaging::guided

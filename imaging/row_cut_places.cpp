/*
 * Turns one text row of an ink mask into column counts and a left-to-right list of places where it
 * may be parted into glyphs. ProfileRow comes first, since the other functions read the counts and
 * candidates it leaves in RowState. AddCellCuts adds places at the cell borders of a monospaced
 * row whose pitch is already set. A cut is held in starts and ends as indices into the candidates;
 * TakeStretchesAsGlyphs fills them when ink stretches and characters match in number, and Settle
 * turns them into trimmed column ranges.
 */
#include "imaging/row_cut_places.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace qm::imaging::guided {

namespace {

// A glyph's columns without the specks at its sides, as its box will be trimmed.
GlyphColumns TrimmedColumns(const RowState &row, int k) {
    const Candidate &start =
        row.candidates[static_cast<size_t>(row.starts[static_cast<size_t>(k)])];
    const Candidate &end = row.candidates[static_cast<size_t>(row.ends[static_cast<size_t>(k)])];
    GlyphColumns g{row.FirstInk(start.rightStart), row.LastInk(end.leftEnd)};
    const double total = static_cast<double>(row.InkBetween(g.left, g.right));
    // A side stretch is dropped when its ink is within this limit: of 100 ink pixels up to 6 may
    // go, of 12 one, of 10 none. The limit stays that of the untrimmed glyph, and each stretch is
    // measured on its own.
    const double limit = std::max(0.06 * total, total >= 12 ? 1.0 : 0.0);
    for (;;) {
        int x = g.left;
        while (x < g.right && row.columns[static_cast<size_t>(x) + 1] > 0) ++x;
        // Reaching the other side means one stretch is left, which is kept however little ink it
        // has.
        if (x >= g.right || static_cast<double>(row.InkBetween(g.left, x)) > limit) break;
        g.left = row.FirstInk(x + 1);
    }
    for (;;) {
        int x = g.right;
        while (x > g.left && row.columns[static_cast<size_t>(x) - 1] > 0) --x;
        if (x <= g.left || static_cast<double>(row.InkBetween(x, g.right)) > limit) break;
        g.right = row.LastInk(x - 1);
    }
    return g;
}

}  // namespace

RowState ProfileRow(const InkMask &ink, const RowBand &band) {
    RowState row;
    const int width = ink.width;
    row.top = band.top;
    row.height = band.bottom - band.top + 1;
    row.columns.assign(static_cast<size_t>(width), 0);
    // One bit per row of the band for each column, so a band of 65 rows takes two words.
    row.lineWords = (row.height + 63) / 64;
    row.columnLines.assign(static_cast<size_t>(width) * static_cast<size_t>(row.lineWords), 0);
    for (int y = band.top; y <= band.bottom; ++y) {
        const unsigned char *line = ink.bytes.data() + static_cast<size_t>(y) * width;
        const int n = y - band.top;
        for (int x = 0; x < width; ++x) {
            if (line[x] == 0) continue;
            ++row.columns[static_cast<size_t>(x)];
            row.columnLines[static_cast<size_t>(x) * static_cast<size_t>(row.lineWords) +
                            static_cast<size_t>(n / 64)] |= uint64_t{1} << (n % 64);
        }
    }
    // prefix[x] counts the ink left of column x. nextInk[x] looks rightwards from x itself,
    // prevInk[x] only at columns before x; width and -1 stand for none.
    row.prefix.assign(static_cast<size_t>(width) + 1, 0);
    row.nextInk.assign(static_cast<size_t>(width) + 1, width);
    row.prevInk.assign(static_cast<size_t>(width) + 1, -1);
    for (int x = 0; x < width; ++x) {
        const int c = row.columns[static_cast<size_t>(x)];
        row.prefix[static_cast<size_t>(x) + 1] = row.prefix[static_cast<size_t>(x)] + c;
        row.prevInk[static_cast<size_t>(x) + 1] = c > 0 ? x : row.prevInk[static_cast<size_t>(x)];
    }
    for (int x = width - 1; x >= 0; --x)
        row.nextInk[static_cast<size_t>(x)] =
            row.columns[static_cast<size_t>(x)] > 0 ? x : row.nextInk[static_cast<size_t>(x) + 1];
    row.ink = row.prefix[static_cast<size_t>(width)];
    // A blank row ends here without candidates; the scan below relies on ink in both row.left and
    // row.right.
    if (row.ink == 0) return row;
    row.left = row.nextInk[0];
    row.right = row.prevInk[static_cast<size_t>(width)];

    const auto column = [&](int x) { return row.columns[static_cast<size_t>(x)]; };
    // Whether column x has ink beside (or diagonally beside) ink of column x + 1.
    const auto touches = [&](int x) {
        for (int y = band.top; y <= band.bottom; ++y) {
            if (!ink.At(x, y)) continue;
            for (int d = -1; d <= 1; ++d)
                if (y + d >= band.top && y + d <= band.bottom && ink.At(x + 1, y + d)) return true;
        }
        return false;
    };
    // The row's two edges are candidates too, this one and the last one pushed, so the outer
    // glyphs also lie between two candidates.
    row.candidates.push_back({row.left - 1, row.left, 0, 0, false});
    int x = row.left;
    while (x <= row.right) {
        // An ink stretch s..e, then the empty columns after it.
        const int s = x;
        int e = s;
        while (e + 1 <= row.right && column(e + 1) > 0) ++e;
        ++row.runs;
        // Thin valleys of it where touching glyphs may be parted: a cut on
        // either side of the valley, and in its middle when it is long (a
        // hyphen or a bar joining two glyphs). Keyed by the last column before
        // the cut, in order; a valley's cost stands over a later one's.
        std::map<int, double> cuts;
        for (int p = s; p <= e;) {
            int q = p;
            while (q + 1 <= e && column(q + 1) == column(p)) ++q;
            // With counts 5, 2, 2, 5 from column 10 in a row 20 high, the valley 11..12 costs 3 +
            // 6 * 2 / 20 = 3.6 and gives cuts after columns 10 and 12.
            const bool valley = (p > s || q < e) && (p == s || column(p - 1) > column(p)) &&
                                (q == e || column(q + 1) > column(q));
            if (valley && column(p) <= 0.45 * row.height) {
                const double cost = 3.0 + 6.0 * column(p) / row.height;
                if (p > s) cuts.emplace(p - 1, cost);
                if (q - p >= 4) cuts.emplace((p + q + 1) / 2 - 1, cost);
                if (q < e) cuts.emplace(q, cost);
            }
            p = q + 1;
        }
        // Neighbouring columns whose ink does not meet part without cutting
        // anything ("=" beside a serif, a point against the glyph before).
        for (int m = s; m < e; ++m)
            if (!touches(m)) cuts.emplace(m, 3.0);
        for (const auto &[last, cost] : cuts)
            row.candidates.push_back({last, last + 1, 0, cost, true});
        if (e == row.right) break;
        int g = e + 1;
        while (column(g) == 0) ++g;
        row.candidates.push_back({e, g, g - e - 1, 0, false});
        x = g;
    }
    row.candidates.push_back({row.right, row.right + 1, 0, 0, false});
    return row;
}

bool AddCellCuts(RowState &row, int firstCell, int lastCell) {
    if (!row.monospaced || row.pitch <= 0 || row.left < 0) return false;
    const auto column = [&](int x) { return row.columns[static_cast<size_t>(x)]; };
    std::map<int, double> added;
    for (int cell = firstCell; cell < lastCell; ++cell) {
        // The half pitch leads from a cell's middle to its right border: pitchStart 10 and pitch
        // 12 give 16 for cell 0, so cuts after columns 15, 16 and 17 are tried.
        const int at = static_cast<int>(std::floor(row.pitchStart + row.pitch * (cell + 0.5)));
        for (int last = at - 1; last <= at + 1; ++last) {
            if (last < row.left || last >= row.right || column(last) == 0 || column(last + 1) == 0)
                continue;
            added.emplace(last, 3.0 + 6.0 * std::min(column(last), column(last + 1)) / row.height);
        }
    }
    for (const Candidate &c : row.candidates)
        if (c.throughInk) added.erase(c.leftEnd);
    if (added.empty()) return false;
    for (const auto &[last, cost] : added)
        row.candidates.push_back({last, last + 1, 0, cost, true});
    // Sorting moves candidates to new indices, so starts and ends filled earlier no longer match
    // them once this returns true.
    std::sort(row.candidates.begin(), row.candidates.end(),
              [](const Candidate &a, const Candidate &b) { return a.leftEnd < b.leftEnd; });
    return true;
}

void Settle(RowState &row) {
    row.glyphs.clear();
    for (int k = 0; k < static_cast<int>(row.ends.size()); ++k)
        row.glyphs.push_back(TrimmedColumns(row, k));
}

bool TakeStretchesAsGlyphs(RowState &row, const RowText &text) {
    const int count = static_cast<int>(text.glyphs.size());
    if (row.left < 0 || row.runs != count) return false;
    row.starts.clear();
    row.ends.clear();
    int previous = 0;
    // Candidate 0 is the left edge, where the first glyph starts; each later glyph starts at the
    // gap that ended the one before.
    for (int i = 1; i < static_cast<int>(row.candidates.size()); ++i) {
        if (row.candidates[static_cast<size_t>(i)].throughInk) continue;
        row.starts.push_back(previous);
        row.ends.push_back(i);
        previous = i;
    }
    row.cut = static_cast<int>(row.ends.size()) == count;
    if (row.cut) Settle(row);
    return row.cut;
}

}  // namespace qm::imaging::guided

#include "imaging/rows_of_text.h"

#include <algorithm>
#include <optional>

#include "lexicore.h"

namespace qm::imaging {

namespace {

std::vector<int> InkPerRow(const InkMask &ink) {
    std::vector<int> counts(static_cast<size_t>(std::max(ink.height, 0)), 0);
    for (int y = 0; y < ink.height; ++y) {
        const unsigned char *row = ink.bytes.data() + static_cast<size_t>(y) * ink.width;
        int c = 0;
        for (int x = 0; x < ink.width; ++x) c += row[x] != 0;
        counts[static_cast<size_t>(y)] = c;
    }
    return counts;
}

struct Stretch {
    int top = 0;
    int bottom = 0;
    long long ink = 0;
};

std::vector<Stretch> Stretches(const std::vector<int> &counts, int top, int bottom) {
    std::vector<Stretch> out;
    for (int y = top; y <= bottom; ++y) {
        if (counts[static_cast<size_t>(y)] == 0) continue;
        if (out.empty() || out.back().bottom != y - 1) out.push_back({y, y, 0});
        out.back().bottom = y;
        out.back().ink += counts[static_cast<size_t>(y)];
    }
    return out;
}

long long InkOf(const std::vector<int> &counts, int top, int bottom) {
    long long ink = 0;
    for (int y = top; y <= bottom; ++y) ink += counts[static_cast<size_t>(y)];
    return ink;
}

// Whether the rows top..split-1 and split..bottom would each be a row of text
// of their own: each holding a good part of the ink, and as tall as half a
// row unless together they are much taller than one. The dots of "i" and the
// bars of "=" are not rows; a row of bars ("二三") joined to a row of
// characters is.
bool BothRows(const std::vector<int> &counts, int top, int split, int bottom, long long total,
              double rowHeight) {
    const bool tall = bottom - top + 1 > 1.6 * rowHeight;
    const auto substantial = [&](int from, int to) {
        return (tall || to - from + 1 >= 0.5 * rowHeight) && InkOf(counts, from, to) * 5 >= total;
    };
    return substantial(top, split - 1) && substantial(split, bottom);
}

// A row of ink thinning out to a few pixels between two parts that are rows
// of their own (rows set so tight that a stroke bridges them).
bool HasWaist(const std::vector<int> &counts, const Stretch &s, double rowHeight) {
    const int height = s.bottom - s.top + 1;
    const double mean = static_cast<double>(s.ink) / height;
    for (int y = s.top + 1; y < s.bottom; ++y)
        if (counts[static_cast<size_t>(y)] < 0.25 * mean &&
            BothRows(counts, s.top, y, s.bottom, s.ink, rowHeight))
            return true;
    return false;
}

// A band that holds two rows: two parts of ink apart by an empty gap, or one
// stretch with a waist.
bool HoldsTwoRows(const std::vector<int> &counts, const RowBand &band, double rowHeight) {
    const long long total = InkOf(counts, band.top, band.bottom);
    const std::vector<Stretch> parts = Stretches(counts, band.top, band.bottom);
    for (size_t i = 0; i + 1 < parts.size(); ++i)
        if (BothRows(counts, band.top, parts[i + 1].top, band.bottom, total, rowHeight))
            return true;
    return std::any_of(parts.begin(), parts.end(),
                       [&](const Stretch &s) { return HasWaist(counts, s, rowHeight); });
}

// How many rows a stretch seems to hold: one more than the runs of thin ink
// rows inside it with full rows above and below (where rows set without
// leading touch). The thin rows under the baseline, where only descenders
// reach, end the stretch and do not count.
int RowsInStretch(const std::vector<int> &counts, const Stretch &s) {
    const double thin = 0.25 * static_cast<double>(s.ink) / (s.bottom - s.top + 1);
    int top = s.top;
    int bottom = s.bottom;
    while (top < bottom && counts[static_cast<size_t>(top)] < thin) ++top;
    while (bottom > top && counts[static_cast<size_t>(bottom)] < thin) --bottom;
    int rows = 1;
    for (int y = top + 1; y < bottom; ++y)
        if (counts[static_cast<size_t>(y)] < thin && counts[static_cast<size_t>(y) - 1] >= thin)
            ++rows;
    return rows;
}

// The height of one row: most stretches are rows, the rest are the parts of
// rows (bars, dots), which are lower; a stretch of several touching rows
// counts by its rows.
double RowHeight(const std::vector<int> &counts, const std::vector<Stretch> &solid) {
    std::vector<double> heights;
    for (const Stretch &s : solid)
        heights.push_back(static_cast<double>(s.bottom - s.top + 1) / RowsInStretch(counts, s));
    std::sort(heights.begin(), heights.end());
    return heights[heights.size() * 3 / 4];
}

// The middle lines of each two rows that touch, as the recogniser cuts a
// run of rows set without leading at the pitch its ink repeats at.
std::vector<std::pair<int, int>> TouchingRowMiddles(const InkMask &ink) {
    std::vector<unsigned char> mask(ink.bytes.size());
    for (size_t i = 0; i < mask.size(); ++i) mask[i] = ink.bytes[i] != 0 ? 0xFF : 0;
    int count = 0;
    int *rows = findTextRows(mask.data(), ink.width, ink.height, &count);
    std::vector<std::pair<int, int>> pairs;
    for (int i = 0; i + 1 < count; ++i)
        if (rows[2 * i + 1] + 1 == rows[2 * i + 2])
            pairs.push_back(
                {(rows[2 * i] + rows[2 * i + 1]) / 2, (rows[2 * i + 2] + rows[2 * i + 3]) / 2});
    ocFree(&rows);
    return pairs;
}

}  // namespace

RowBandSearch FindRowsOfText(const InkMask &ink) {
    RowBandSearch none;
    const std::vector<int> counts = InkPerRow(ink);
    const std::vector<Stretch> stretches = Stretches(counts, 0, ink.height - 1);
    if (stretches.empty()) {
        none.error = "the picture shows no ink";
        return none;
    }
    // Solid stretches hold rows; the lighter ones may be rows of thin strokes
    // ("二三", "= -") or specks, and only the lightest are surely specks.
    long long largest = 0;
    for (const Stretch &s : stretches) largest = std::max(largest, s.ink);
    std::vector<Stretch> solid;
    std::vector<int> solidMiddles;
    std::vector<int> inkMiddles;
    for (const Stretch &s : stretches) {
        if (s.ink * 20 >= largest) {
            solid.push_back(s);
            solidMiddles.push_back((s.top + s.bottom) / 2);
        }
        if (s.ink * 100 >= largest && s.ink > 2) inkMiddles.push_back((s.top + s.bottom) / 2);
    }
    const double rowHeight = RowHeight(counts, solid);
    const std::vector<std::pair<int, int>> touching = TouchingRowMiddles(ink);
    const auto holdsTwo = [&](const RowBand &b) {
        return HoldsTwoRows(counts, b, rowHeight) ||
               std::any_of(touching.begin(), touching.end(), [&](const std::pair<int, int> &m) {
                   return b.top <= m.first && m.second <= b.bottom;
               });
    };
    const auto covered = [](const RowBandSearch &search, const std::vector<int> &middles) {
        return std::all_of(middles.begin(), middles.end(), [&](int y) {
            return std::any_of(search.bands.begin(), search.bands.end(),
                               [&](const RowBand &b) { return b.top <= y && y <= b.bottom; });
        });
    };

    // Rows set without leading may touch all the way down: then one stretch
    // holds many, but no row is lower than a few pixels. The least count that
    // leaves no ink out; failing that, the least that leaves no solid
    // stretch out.
    std::optional<RowBandSearch> fallback;
    const int most = static_cast<int>(stretches.size()) + ink.height / 5 + 1;
    for (int count = 1; count <= most; ++count) {
        RowBandSearch search = FindTextRows(ink, count);
        if (!search.error.empty() || !covered(search, solidMiddles)) continue;
        if (std::any_of(search.bands.begin(), search.bands.end(), holdsTwo)) continue;
        if (covered(search, inkMiddles)) return search;
        if (!fallback) fallback = std::move(search);
    }
    if (fallback) return *fallback;
    none.error = "the picture shows no rows of text";
    return none;
}

std::vector<ColumnSpan> RowPieces(const InkMask &ink, const RowBand &band, double gapRatio) {
    std::vector<char> inked(static_cast<size_t>(std::max(ink.width, 0)), 0);
    for (int y = std::max(band.top, 0); y <= std::min(band.bottom, ink.height - 1); ++y) {
        const unsigned char *row = ink.bytes.data() + static_cast<size_t>(y) * ink.width;
        for (int x = 0; x < ink.width; ++x) inked[static_cast<size_t>(x)] |= row[x] != 0;
    }
    const double widest = gapRatio * (band.bottom - band.top + 1);
    std::vector<ColumnSpan> pieces;
    for (int x = 0; x < ink.width; ++x) {
        if (!inked[static_cast<size_t>(x)]) continue;
        if (!pieces.empty() && x - pieces.back().right - 1 < widest)
            pieces.back().right = x;
        else
            pieces.push_back({x, x});
    }
    return pieces;
}

}  // namespace qm::imaging

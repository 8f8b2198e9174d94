#include "imaging/rows_of_text.h"

#include <algorithm>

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

double MedianHeight(const std::vector<RowBand> &bands) {
    std::vector<int> heights;
    for (const RowBand &b : bands) heights.push_back(b.bottom - b.top + 1);
    std::nth_element(heights.begin(), heights.begin() + static_cast<ptrdiff_t>(heights.size() / 2),
                     heights.end());
    return heights[heights.size() / 2];
}

// A band that holds two rows: two parts of ink each as tall as half a row
// apart by an empty gap, or one stretch much taller than a row whose middle
// thins out to a few pixels (rows set so tight that they touch).
bool HoldsTwoRows(const std::vector<int> &counts, const RowBand &band, double rowHeight) {
    const std::vector<Stretch> parts = Stretches(counts, band.top, band.bottom);
    for (size_t i = 0; i + 1 < parts.size(); ++i) {
        const int above = parts[i].bottom - band.top + 1;
        const int below = band.bottom - parts[i + 1].top + 1;
        const int gap = parts[i + 1].top - parts[i].bottom - 1;
        if (above >= 0.5 * rowHeight && below >= 0.5 * rowHeight &&
            gap >= std::max(2.0, 0.12 * rowHeight))
            return true;
    }
    const int height = band.bottom - band.top + 1;
    if (height < 1.6 * rowHeight) return false;
    long long total = 0;
    for (int y = band.top; y <= band.bottom; ++y) total += counts[static_cast<size_t>(y)];
    const double mean = static_cast<double>(total) / height;
    int least = counts[static_cast<size_t>(band.top + height / 2)];
    for (int y = band.top + height / 4; y <= band.bottom - height / 4; ++y)
        least = std::min(least, counts[static_cast<size_t>(y)]);
    return least < 0.15 * mean;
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
    // The same line between ink and specks as the search with a known count.
    long long largest = 0;
    for (const Stretch &s : stretches) largest = std::max(largest, s.ink);
    std::vector<int> solidMiddles;
    for (const Stretch &s : stretches)
        if (s.ink * 20 >= largest) solidMiddles.push_back((s.top + s.bottom) / 2);

    // Each solid stretch at most doubles once when rows touch; beyond that no
    // count is worth trying.
    const int most = 2 * static_cast<int>(solidMiddles.size()) + 1;
    for (int count = 1; count <= most; ++count) {
        RowBandSearch search = FindTextRows(ink, count);
        if (!search.error.empty()) continue;
        const bool allInk = std::all_of(solidMiddles.begin(), solidMiddles.end(), [&](int y) {
            return std::any_of(search.bands.begin(), search.bands.end(),
                               [&](const RowBand &b) { return b.top <= y && y <= b.bottom; });
        });
        if (!allInk) continue;
        const double rowHeight = MedianHeight(search.bands);
        if (std::any_of(search.bands.begin(), search.bands.end(),
                        [&](const RowBand &b) { return HoldsTwoRows(counts, b, rowHeight); }))
            continue;
        return search;
    }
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

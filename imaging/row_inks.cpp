#include "imaging/row_inks.h"

#include <algorithm>

namespace qm::imaging {

namespace {

struct Pixel {
    int x = 0;
    int y = 0;
};

// How far a piece may reach into a band and still belong to its neighbour:
// none into a band of under three lines, so a row never starts above the one
// before it.
int ThirdOf(const RowBand &band) {
    return (band.bottom - band.top + 1) / 3;
}

// The 8-connected piece of ink at `seed` within lines top..bottom.
void PieceAt(const InkMask &ink, Pixel seed, int top, int bottom, std::vector<unsigned char> &seen,
             std::vector<Pixel> &piece) {
    piece.clear();
    std::vector<Pixel> todo{seed};
    seen[static_cast<size_t>(seed.y) * ink.width + seed.x] = 1;
    while (!todo.empty()) {
        const Pixel p = todo.back();
        todo.pop_back();
        piece.push_back(p);
        for (int y = std::max(top, p.y - 1); y <= std::min(bottom, p.y + 1); ++y)
            for (int x = std::max(0, p.x - 1); x <= std::min(ink.width - 1, p.x + 1); ++x) {
                const size_t at = static_cast<size_t>(y) * ink.width + x;
                if (ink.bytes[at] == 0 || seen[at] != 0) continue;
                seen[at] = 1;
                todo.push_back({x, y});
            }
    }
}

}  // namespace

bool AnyBandsTouch(const std::vector<RowBand> &bands) {
    for (size_t i = 0; i + 1 < bands.size(); ++i)
        if (bands[i].bottom + 1 == bands[i + 1].top) return true;
    return false;
}

std::vector<InkMask> OwnInkOfRows(const InkMask &ink, const std::vector<RowBand> &bands) {
    // The row each ink pixel belongs to: its band's, unless a piece moved it.
    std::vector<int> owner(ink.bytes.size(), -1);
    for (size_t i = 0; i < bands.size(); ++i)
        for (int y = bands[i].top; y <= bands[i].bottom; ++y)
            std::fill_n(owner.begin() + static_cast<ptrdiff_t>(y) * ink.width, ink.width,
                        static_cast<int>(i));
    std::vector<RowBand> reach(bands);
    std::vector<unsigned char> seen(ink.bytes.size(), 0);
    std::vector<Pixel> piece;
    for (size_t i = 0; i + 1 < bands.size(); ++i) {
        const RowBand &upper = bands[i];
        const RowBand &lower = bands[i + 1];
        if (upper.bottom + 1 != lower.top) continue;
        for (int x = 0; x < ink.width; ++x) {
            const size_t at = static_cast<size_t>(upper.bottom) * ink.width + x;
            if (ink.bytes[at] == 0 || seen[at] != 0) continue;
            PieceAt(ink, {x, upper.bottom}, upper.top, lower.bottom, seen, piece);
            // How far the piece reaches past the cut on each side.
            int high = upper.bottom;
            int low = upper.bottom;
            for (const Pixel &p : piece) {
                high = std::min(high, p.y);
                low = std::max(low, p.y);
            }
            const int above = upper.bottom - high + 1;
            const int below = low - upper.bottom;
            if (below == 0) continue;
            // A small piece as far on both sides is a tail hanging from the
            // row above (a comma's, a semicolon's): the top of a tall glyph
            // reaches down its stem.
            int to = -1;
            if (above >= below && below <= ThirdOf(lower)) to = static_cast<int>(i);
            if (below > above && above <= ThirdOf(upper)) to = static_cast<int>(i + 1);
            if (to < 0) continue;
            RowBand &lines = reach[static_cast<size_t>(to)];
            for (const Pixel &p : piece) {
                owner[static_cast<size_t>(p.y) * ink.width + p.x] = to;
                lines.top = std::min(lines.top, p.y);
                lines.bottom = std::max(lines.bottom, p.y);
            }
        }
    }
    std::vector<InkMask> rows;
    for (size_t i = 0; i < bands.size(); ++i) {
        const RowBand &lines = reach[i];
        InkMask row;
        row.left = ink.left;
        row.top = ink.top + lines.top;
        row.width = ink.width;
        row.height = lines.bottom - lines.top + 1;
        row.bytes.assign(static_cast<size_t>(row.width) * row.height, 0);
        for (int y = lines.top; y <= lines.bottom; ++y)
            for (int x = 0; x < ink.width; ++x) {
                const size_t at = static_cast<size_t>(y) * ink.width + x;
                if (ink.bytes[at] != 0 && owner[at] == static_cast<int>(i))
                    row.bytes[static_cast<size_t>(y - lines.top) * row.width + x] = 1;
            }
        rows.push_back(std::move(row));
    }
    return rows;
}

}  // namespace qm::imaging

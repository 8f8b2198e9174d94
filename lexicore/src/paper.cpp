#include "paper.h"

#include <algorithm>
#include <cstddef>

namespace lexicore {

namespace {

// Tesseract takes pages up to this many lines.
constexpr int kMostLines = 1 << 15;

// A run of inked lines lower than this part of the middle run's height is no row of its own.
constexpr double kLeastRowPart = 0.4;

// Runs a gap of a line or two parts are one row when one of them is lower than
// this part of the middle run (the halves of segment glyphs); rows of full
// height set that close (small Chinese text with little leading) stay apart.
constexpr double kPieceOfRowPart = 0.7;

int MiddleHeight(const std::vector<InkRows::Row> &rows) {
    std::vector<int> heights;
    for (const auto &row : rows) heights.push_back(row.bottom - row.top);
    std::nth_element(heights.begin(), heights.begin() + heights.size() / 2, heights.end());
    return heights[heights.size() / 2];
}

}  // namespace

InkRows FindInkRows(const unsigned char *mask, int width, int height) {
    InkRows found;
    const size_t pixels = static_cast<size_t>(width) * height;
    if (static_cast<size_t>(std::count(mask, mask + pixels, 0xFF)) * 2 > pixels) found.ink = 0;
    std::vector<InkRows::Row> &rows = found.rows;
    for (int y = 0; y < height; ++y) {
        const unsigned char *line = mask + static_cast<size_t>(y) * width;
        if (std::find(line, line + width, found.ink) == line + width) continue;
        if (!rows.empty() && rows.back().bottom == y)
            rows.back().bottom = y + 1;
        else
            rows.push_back({y, y + 1});
    }
    if (rows.size() < 2) return found;
    const int middle = MiddleHeight(rows);
    const int joinedGap = std::max(2, middle / 8);
    for (size_t i = 1; i < rows.size();) {
        const int lower =
            std::min(rows[i].bottom - rows[i].top, rows[i - 1].bottom - rows[i - 1].top);
        if (rows[i].top - rows[i - 1].bottom <= joinedGap && lower < kPieceOfRowPart * middle) {
            rows[i - 1].bottom = rows[i].bottom;
            rows.erase(rows.begin() + static_cast<std::ptrdiff_t>(i));
        } else {
            ++i;
        }
    }
    for (;;) {
        if (rows.size() < 2) break;
        const auto low = std::find_if(rows.begin(), rows.end(), [&](const InkRows::Row &r) {
            return r.bottom - r.top < kLeastRowPart * middle;
        });
        if (low == rows.end()) break;
        auto into = low == rows.begin() ? low + 1 : low - 1;
        if (low != rows.begin() && low + 1 != rows.end() &&
            (low + 1)->top - low->bottom < low->top - (low - 1)->bottom)
            into = low + 1;
        into->top = std::min(into->top, low->top);
        into->bottom = std::max(into->bottom, low->bottom);
        rows.erase(low);
    }
    return found;
}

Paper::Paper(const unsigned char *mask, int width, int height, int margin, bool spreadRows)
    : margin_(margin) {
    pieces_.push_back({0, 0});
    int added = 0;
    unsigned char ink = 0xFF;
    if (spreadRows) {
        const InkRows found = FindInkRows(mask, width, height);
        const std::vector<InkRows::Row> &rows = found.rows;
        for (size_t i = 1; i < rows.size(); ++i) {
            const int cut = (rows[i - 1].bottom + rows[i].top) / 2;
            added += std::max(rows[i - 1].bottom - rows[i - 1].top, rows[i].bottom - rows[i].top);
            pieces_.push_back({cut, cut + added});
        }
        if (height + added + 2 * margin > kMostLines) {
            pieces_.resize(1);
            added = 0;
        }
        // A light screen as it comes is given dark on light once its rows move.
        if (pieces_.size() > 1) ink = found.ink;
    }
    width_ = width + 2 * margin;
    height_ = height + added + 2 * margin;
    pixels_.assign(static_cast<size_t>(width_) * height_, 255);
    for (size_t p = 0; p < pieces_.size(); ++p) {
        const int end = p + 1 < pieces_.size() ? pieces_[p + 1].maskTop : height;
        for (int y = pieces_[p].maskTop; y < end; ++y) {
            const unsigned char *in = mask + static_cast<size_t>(y) * width;
            const int paperY = pieces_[p].paperTop + (y - pieces_[p].maskTop) + margin;
            unsigned char *out = pixels_.data() + static_cast<size_t>(paperY) * width_ + margin;
            for (int x = 0; x < width; ++x) out[x] = in[x] == ink ? 0 : 255;
        }
    }
}

int Paper::MaskY(int paperY) const {
    const int y = paperY - margin_;
    auto piece = std::upper_bound(pieces_.begin(), pieces_.end(), y,
                                  [](int v, const Piece &p) { return v < p.paperTop; });
    if (piece == pieces_.begin()) return y;  // in the margin above
    const Piece &in = *(piece - 1);
    const int maskY = in.maskTop + (y - in.paperTop);
    // Added paper after a piece counts as the next piece's first line.
    if (piece != pieces_.end() && maskY > piece->maskTop) return piece->maskTop;
    return maskY;
}

}  // namespace lexicore

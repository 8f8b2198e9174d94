#include "paper.h"

#include <algorithm>
#include <cmath>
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

// Rows set without leading touch, and one run of inked lines holds them all:
// its ink per line then repeats at the rows' pitch. The pitch is looked for
// between these lines and a little over half the run.
constexpr int kLeastPitch = 8;
constexpr int kMostPitch = 256;
constexpr double kMostPitchPart = 1 / 1.8;
// How alike the run must be to itself one pitch further down (a correlation).
constexpr double kLeastRepetition = 0.3;
// Two or three rows repeat at two or three times the pitch as well; half a
// pitch that repeats nearly as well as the best one is the pitch.
constexpr double kHalfPitchPart = 0.75;
// On a page of several runs, only a run this many times the middle one's
// height holds rows that touch.
constexpr double kTouchingRowsPart = 1.8;

// How far `lines` is from a whole number of `pitch`es, in pitches (0 to 0.5).
double PartRowOver(int lines, int pitch) {
    const double rows = static_cast<double>(lines) / pitch;
    return std::abs(rows - std::round(rows));
}

int MiddleHeight(const std::vector<InkRows::Row> &rows) {
    std::vector<int> heights;
    for (const auto &row : rows) heights.push_back(row.bottom - row.top);
    std::nth_element(heights.begin(), heights.begin() + heights.size() / 2, heights.end());
    return heights[heights.size() / 2];
}

// The pitch at which a run's ink per line repeats (0: none), by the
// correlation of the profile with itself shifted by each pitch.
int RepeatingPitch(const std::vector<double> &profile) {
    const int n = static_cast<int>(profile.size());
    const int most = std::min(kMostPitch, static_cast<int>(n * kMostPitchPart));
    if (most < kLeastPitch) return 0;
    double mean = 0;
    for (double v : profile) mean += v;
    mean /= n;
    std::vector<double> q(profile.size());
    for (int i = 0; i < n; ++i) q[static_cast<size_t>(i)] = profile[static_cast<size_t>(i)] - mean;
    std::vector<double> alike(static_cast<size_t>(most) + 1, -1.0);
    int best = 0;
    for (int lag = kLeastPitch; lag <= most; ++lag) {
        double both = 0, upper = 0, lower = 0;
        for (int i = 0; i + lag < n; ++i) {
            const double a = q[static_cast<size_t>(i)];
            const double b = q[static_cast<size_t>(i + lag)];
            both += a * b;
            upper += a * a;
            lower += b * b;
        }
        const double scale = std::sqrt(upper * lower);
        alike[static_cast<size_t>(lag)] = scale > 0 ? both / scale : 0.0;
        if (best == 0 || alike[static_cast<size_t>(lag)] > alike[static_cast<size_t>(best)])
            best = lag;
    }
    // A pitch repeats at itself and at twice itself; the halves of segment
    // glyphs, not quite half a row, repeat at neither the row nor themselves.
    const auto repeats = [&](int lag) {
        const double once = alike[static_cast<size_t>(lag)];
        return 2 * lag <= most ? std::min(once, alike[static_cast<size_t>(2 * lag)]) : once;
    };
    const double bestAlike = alike[static_cast<size_t>(best)];
    int pitch = best;
    for (;;) {
        int half = 0;
        for (int lag : {pitch / 2 - 1, pitch / 2, pitch / 2 + 1, (pitch + 1) / 2})
            if (lag >= kLeastPitch && lag <= most && (half == 0 || repeats(lag) > repeats(half)))
                half = lag;
        if (half == 0) break;
        // Rows that touch throughout fill their run: a pitch that leaves a
        // part row over where its half does not is twice the rows' pitch.
        const bool fills = PartRowOver(n, pitch) > 0.25 && PartRowOver(n, half) < 0.15;
        if (repeats(half) < (fills ? kLeastRepetition : kHalfPitchPart * bestAlike)) break;
        pitch = half;
    }
    return alike[static_cast<size_t>(pitch)] >= kLeastRepetition ? pitch : 0;
}

// Cuts each run that holds several rows at their pitch. A page of one run
// needs three rows (a row of segment glyphs repeats twice at half its
// height); on a page of several, a run must also be far taller than most.
void SplitTouchingRows(const unsigned char *mask, int width, unsigned char ink,
                       std::vector<InkRows::Row> &rows) {
    if (rows.empty()) return;
    const int middle = MiddleHeight(rows);
    const int leastRows = rows.size() == 1 ? 3 : 2;
    std::vector<InkRows::Row> split;
    for (const auto &row : rows) {
        const int height = row.bottom - row.top;
        int pieces = 1;
        if (height >= 2 * kLeastPitch &&
            (rows.size() == 1 || height >= kTouchingRowsPart * middle)) {
            std::vector<double> profile;
            for (int y = row.top; y < row.bottom; ++y) {
                const unsigned char *line = mask + static_cast<size_t>(y) * width;
                profile.push_back(static_cast<double>(std::count(line, line + width, ink)));
            }
            const int pitch = RepeatingPitch(profile);
            if (pitch > 0)
                pieces = static_cast<int>(std::lround(static_cast<double>(height) / pitch));
            if (pieces < leastRows) pieces = 1;
        }
        for (int k = 0; k < pieces; ++k)
            split.push_back(
                {row.top + static_cast<int>(std::lround(static_cast<double>(k) * height / pieces)),
                 row.top +
                     static_cast<int>(std::lround(static_cast<double>(k + 1) * height / pieces))});
    }
    rows = std::move(split);
}

// Joins the runs that are pieces of one row (see FindInkRows).
void JoinPiecesOfRows(std::vector<InkRows::Row> &rows) {
    if (rows.size() < 2) return;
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
    JoinPiecesOfRows(rows);
    SplitTouchingRows(mask, width, found.ink, rows);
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

#include "imaging/row_glyph_cut.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <unordered_map>

namespace qm::imaging {

namespace {

constexpr double kNone = std::numeric_limits<double>::infinity();
// How much better a text with one character more or less must fit before the
// row is refused: rows of right texts on rendered screens stay below it.
constexpr double kEditMargin = 6.0;

enum WidthClass { kNormal = 0, kNarrow = 1, kWide = 2 };

WidthClass ClassOf(char32_t c) {
    // Full-width punctuation takes a wide cell but little ink.
    static const char32_t kNarrowMarks[] = {'.',    ',',    ':',    ';',    '!',    '|',
                                            '\'',   '`',    'i',    'l',    'I',    0x3001,
                                            0x3002, 0xFF0C, 0xFF1A, 0xFF1B, 0xFF01, 0xFF0E};
    for (char32_t n : kNarrowMarks)
        if (c == n) return kNarrow;
    return IsWideCharacter(c) ? kWide : kNormal;
}

// Advance widths of the printable ASCII characters in a common sans face, in
// thousandths of the em: before a character shows on the page, its ink width
// is guessed from these, scaled to the widths the page does show.
const short kAdvance[95] = {
    278,  278, 355, 556, 556, 889, 667, 191, 333, 333, 389, 584, 278, 333, 278, 278,  // ' '../
    556,  556, 556, 556, 556, 556, 556, 556, 556, 556, 278, 278, 584, 584, 584, 556,  // 0..?
    1015, 667, 667, 722, 722, 667, 611, 778, 722, 278, 500, 667, 556, 833, 722, 778,  // @..O
    667,  778, 722, 667, 611, 722, 667, 944, 667, 667, 611, 278, 278, 278, 469, 556,  // P.._
    333,  556, 556, 500, 556, 556, 278, 556, 556, 222, 222, 500, 222, 833, 556, 556,  // `..o
    556,  556, 333, 500, 278, 556, 500, 722, 500, 500, 500, 334, 260, 334, 584};      // p..~

// The ink of a glyph is its advance less its side bearings; characters drawn
// with one thin stroke keep far less.
double InkWidthOf(char32_t c) {
    if (c < 0x21 || c >= 0x7F) return 0;
    switch (c) {
        case '.':
        case ',':
        case ':':
        case '\'':
        case 'i':
        case 'l':
        case 'I':
            return 90;
        case ';':
        case '!':
            return 100;
        case '|':
            return 70;
        case '`':
            return 150;
        case 'j':
        case '[':
        case ']':
            return 200;
        case '(':
        case ')':
            return 220;
        case '"':
            return 230;
        case '-':
            return 250;
        case 't':
            return 260;
        case '1':
            return 270;
        case 'r':
            return 290;
        case 'f':
            return 300;
        default:
            return std::max(80, kAdvance[c - 0x20] - 90);
    }
}

double Median(std::vector<double> values) {
    if (values.empty()) return 0;
    const size_t middle = values.size() / 2;
    std::nth_element(values.begin(), values.begin() + static_cast<ptrdiff_t>(middle), values.end());
    return values[middle];
}

double Square(double v) {
    return v * v;
}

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
    std::vector<int> columns;       // ink per column inside the band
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

    std::vector<int> ends;  // the cut: candidate index after each glyph
    std::vector<int> starts;
    std::vector<GlyphColumns> glyphs;  // the columns of each glyph of the cut
    bool cut = false;

    int FirstInk(int from) const { return nextInk[static_cast<size_t>(from)]; }
    int LastInk(int to) const { return prevInk[static_cast<size_t>(to) + 1]; }
    long long InkBetween(int from, int to) const {
        return prefix[static_cast<size_t>(to) + 1] - prefix[static_cast<size_t>(from)];
    }
};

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

RowState Profile(const InkMask &ink, const RowBand &band) {
    RowState row;
    const int width = ink.width;
    row.top = band.top;
    row.height = band.bottom - band.top + 1;
    row.columns.assign(static_cast<size_t>(width), 0);
    for (int y = band.top; y <= band.bottom; ++y) {
        const unsigned char *line = ink.bytes.data() + static_cast<size_t>(y) * width;
        for (int x = 0; x < width; ++x) row.columns[static_cast<size_t>(x)] += line[x] != 0;
    }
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
    if (row.ink == 0) return row;
    row.left = row.nextInk[0];
    row.right = row.prevInk[static_cast<size_t>(width)];

    const auto column = [&](int x) { return row.columns[static_cast<size_t>(x)]; };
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
        // hyphen or a bar joining two glyphs).
        for (int p = s; p <= e;) {
            int q = p;
            while (q + 1 <= e && column(q + 1) == column(p)) ++q;
            const bool valley = (p > s || q < e) && (p == s || column(p - 1) > column(p)) &&
                                (q == e || column(q + 1) > column(q));
            if (valley && column(p) <= 0.45 * row.height) {
                const double cost = 3.0 + 6.0 * column(p) / row.height;
                if (p > s) row.candidates.push_back({p - 1, p, 0, cost, true});
                const int middle = (p + q + 1) / 2;
                if (q - p >= 4) row.candidates.push_back({middle - 1, middle, 0, cost, true});
                if (q < e) row.candidates.push_back({q, q + 1, 0, cost, true});
            }
            p = q + 1;
        }
        if (e == row.right) break;
        int g = e + 1;
        while (column(g) == 0) ++g;
        row.candidates.push_back({e, g, g - e - 1, 0, false});
        x = g;
    }
    row.candidates.push_back({row.right, row.right + 1, 0, 0, false});
    return row;
}

// What a glyph of a character should measure, as a mean and a spread.
struct WidthGuess {
    double mean = 0;
    double spread = 1;
};

WidthGuess GuessWidth(const PageModel &model, const RowState &row, const RowText &text,
                      const RowGlyph &glyph) {
    // A character seen once is this very glyph: its own width proves nothing.
    const auto known = model.widths.find(glyph.codePoint);
    if (known != model.widths.end() && known->second.size() >= 2) {
        const double mean = model.medianWidth.at(glyph.codePoint);
        const double spread =
            known->second.size() >= 3 ? std::max(1.0, 0.08 * mean) : std::max(1.2, 0.12 * mean);
        return {mean, spread};
    }
    const WidthClass kind = ClassOf(glyph.codePoint);
    const double usual = InkWidthOf(glyph.codePoint);
    if (usual > 0 && model.scale > 0) {
        const double mean = std::max(1.0, model.scale * usual + model.offset);
        return {mean, std::max({1.2, model.spread, 0.15 * mean})};
    }
    if (model.classWidth[kind] > 0) {
        const double mean = model.classWidth[kind];
        return {mean, std::max(1.5, (kind == kWide ? 0.15 : 0.35) * mean)};
    }
    if (kind == kWide) {
        const double mean = 0.9 * row.height;
        return {mean, std::max(1.5, 0.2 * mean)};
    }
    // Nothing learnt yet: the row's span shared out by the characters' usual widths.
    double total = 0;
    for (const RowGlyph &g : text.glyphs) {
        const double a = InkWidthOf(g.codePoint);
        total += (a > 0 ? a : 466) + 90 + 278.0 * std::min(g.spacesBefore, 1);
    }
    const double span = row.right - row.left + 1;
    const double mean = span / total * (usual > 0 ? usual : 466);
    return {std::max(1.0, mean), std::max(1.5, 0.4 * mean)};
}

double SpaceLimit(const PageModel &model, const RowState &row) {
    if (model.HasGaps())
        return std::max(model.letterGap + 1, (model.letterGap + model.wordGap) / 2);
    return std::max(2.0, 0.25 * row.height);
}

double BoundaryCost(const Candidate &c, bool space, double limit) {
    if (c.throughInk) return c.inkCost + (space ? 25.0 : 0.0);
    const double unit = std::max(1.0, 0.5 * limit);
    const double g = c.gap;
    double cost = 0.3 / std::max(1.0, g);  // wider gaps first
    if (space && g < limit) cost += std::min(9.0, Square((limit - g) / unit));
    if (!space && g > limit) cost += std::min(4.0, Square((g - limit) / unit));
    return cost;
}

// The best cut of one row into its glyphs under the model; false when the
// row holds too few places to cut.
void Settle(RowState &row);

bool CutRow(RowState &row, const RowText &text, const PageModel &model) {
    const int count = static_cast<int>(text.glyphs.size());
    const int places = static_cast<int>(row.candidates.size());
    row.cut = false;
    if (row.left < 0 || count == 0) return false;
    std::vector<WidthGuess> guesses;
    std::vector<int> cells;
    int cell = 0;
    for (const RowGlyph &g : text.glyphs) {
        guesses.push_back(GuessWidth(model, row, text, g));
        cell += g.spacesBefore;
        cells.push_back(cell++);
    }
    const double limit = SpaceLimit(model, row);
    const double glyphInk = model.glyphInk > 0
                                ? model.glyphInk
                                : static_cast<double>(row.ink) / static_cast<double>(count);

    // Per place: the ink a glyph after it starts at, the ink one before it ends
    // at, and the cost of ending a glyph there before a word or a letter.
    std::vector<int> inkAfter(static_cast<size_t>(places));
    std::vector<int> inkBefore(static_cast<size_t>(places));
    std::vector<double> endCost[2];
    for (int space = 0; space < 2; ++space) endCost[space].assign(static_cast<size_t>(places), 0);
    for (int i = 0; i < places; ++i) {
        const Candidate &c = row.candidates[static_cast<size_t>(i)];
        inkAfter[static_cast<size_t>(i)] = row.FirstInk(c.rightStart);
        inkBefore[static_cast<size_t>(i)] = row.LastInk(c.leftEnd);
        if (i + 1 < places)
            for (int space = 0; space < 2; ++space)
                endCost[space][static_cast<size_t>(i)] = BoundaryCost(c, space == 1, limit);
    }

    const size_t stride = static_cast<size_t>(places);
    std::vector<double> cost((static_cast<size_t>(count) + 1) * stride, kNone);
    std::vector<int> from((static_cast<size_t>(count) + 1) * stride, -1);  // -2: a dropped speck
    const auto at = [&](int k, int i) { return static_cast<size_t>(k) * stride + i; };
    cost[at(0, 0)] = 0;
    // The places each layer reached, so that the loops skip the rest of the row.
    std::vector<int> low(static_cast<size_t>(count) + 1, places);
    std::vector<int> high(static_cast<size_t>(count) + 1, -1);
    low[0] = high[0] = 0;
    constexpr double kBeam = 12.0;
    for (int k = 0; k <= count; ++k) {
        // Specks between gaps may belong to no glyph.
        for (int i = low[static_cast<size_t>(k)];
             i + 1 < places && i <= high[static_cast<size_t>(k)]; ++i) {
            const double here = cost[at(k, i)];
            if (here == kNone) continue;
            const Candidate &a = row.candidates[static_cast<size_t>(i)];
            const Candidate &b = row.candidates[static_cast<size_t>(i) + 1];
            if (a.throughInk || b.throughInk) continue;
            const long long speck = row.InkBetween(a.rightStart, b.leftEnd);
            if (static_cast<double>(speck) > 0.05 * glyphInk) continue;
            double dropped = here + 0.2 + 10.0 * static_cast<double>(speck) / glyphInk;
            if (k > 0 && k < count && i + 2 < places) {
                // The gap after glyph k now reaches past the speck: charge it anew.
                int chain = i;
                while (chain > 0 && from[at(k, chain)] == -2) --chain;
                const Candidate &before = row.candidates[static_cast<size_t>(chain)];
                const bool space = text.glyphs[static_cast<size_t>(k)].spacesBefore > 0;
                Candidate joined = before;
                joined.gap =
                    row.candidates[static_cast<size_t>(i) + 1].rightStart - before.leftEnd - 1;
                if (!before.throughInk)
                    dropped += BoundaryCost(joined, space, limit) -
                               BoundaryCost(row.candidates[static_cast<size_t>(i)], space, limit);
            }
            if (dropped < cost[at(k, i + 1)]) {
                cost[at(k, i + 1)] = dropped;
                from[at(k, i + 1)] = -2;
                high[static_cast<size_t>(k)] = std::max(high[static_cast<size_t>(k)], i + 1);
            }
        }
        if (k == count) break;
        const int first = low[static_cast<size_t>(k)];
        const int last = high[static_cast<size_t>(k)];
        double best = kNone;
        for (int i = first; i <= last; ++i) best = std::min(best, cost[at(k, i)]);
        if (best == kNone) return false;
        const WidthGuess &guess = guesses[static_cast<size_t>(k)];
        const double widest = std::max(2.2 * guess.mean + 3 * guess.spread, 1.2 * row.height) + 2;
        const bool spaceAfter =
            k + 1 < count && text.glyphs[static_cast<size_t>(k) + 1].spacesBefore > 0;
        const std::vector<double> &ending = endCost[spaceAfter ? 1 : 0];
        const double inverseSpread = 1.0 / guess.spread;
        const double expected = row.pitchStart + row.pitch * cells[static_cast<size_t>(k)];
        for (int j = first; j + 1 < places && j <= last; ++j) {
            const double here = cost[at(k, j)];
            if (here > best + kBeam) continue;
            const int inkFrom = inkAfter[static_cast<size_t>(j)];
            for (int i = j + 1; i < places; ++i) {
                const int inkTo = inkBefore[static_cast<size_t>(i)];
                if (inkTo < inkFrom) continue;
                const double w = inkTo - inkFrom + 1;
                if (w > widest) break;
                double c = std::min(16.0, Square((w - guess.mean) * inverseSpread));
                if (row.monospaced) {
                    const double centre = (inkFrom + inkTo) / 2.0;
                    c += std::min(9.0, Square((centre - expected) / (0.18 * row.pitch)));
                }
                const double total = here + c + ending[static_cast<size_t>(i)];
                if (total < cost[at(k + 1, i)]) {
                    cost[at(k + 1, i)] = total;
                    from[at(k + 1, i)] = j;
                    low[static_cast<size_t>(k) + 1] = std::min(low[static_cast<size_t>(k) + 1], i);
                    high[static_cast<size_t>(k) + 1] =
                        std::max(high[static_cast<size_t>(k) + 1], i);
                }
            }
        }
    }
    if (cost[at(count, places - 1)] == kNone) return false;
    row.ends.assign(static_cast<size_t>(count), 0);
    row.starts.assign(static_cast<size_t>(count), 0);
    for (int k = count, i = places - 1; k > 0;) {
        const int j = from[at(k, i)];
        if (j == -2) {
            --i;
            continue;
        }
        row.ends[static_cast<size_t>(k) - 1] = i;
        row.starts[static_cast<size_t>(k) - 1] = j;
        i = j;
        --k;
    }
    row.cut = true;
    Settle(row);
    return true;
}

// How much cheaper the row is cut when the text may lose one character or
// gain one of any width (positive: the edited text fits better), and which:
// +1 when a glyph is added, -1 when a character is left out. The same costs as
// CutRow, without the pitch, since an edit moves the cells after it.
struct EditGain {
    double gain = 0;
    int change = 0;
};

EditGain GainOfOneEdit(const RowState &row, const RowText &text, const PageModel &model) {
    constexpr double kSkip = 2.0;  // an edit itself costs a little, on top of its glyphs
    const int count = static_cast<int>(text.glyphs.size());
    const int places = static_cast<int>(row.candidates.size());
    std::vector<WidthGuess> guesses;
    for (const RowGlyph &g : text.glyphs) guesses.push_back(GuessWidth(model, row, text, g));
    std::vector<double> means;
    for (const WidthGuess &g : guesses) means.push_back(g.mean);
    const WidthGuess anyGlyph{Median(means), std::max(1.5, 0.35 * Median(means))};
    const double limit = SpaceLimit(model, row);
    const double glyphInk = model.glyphInk > 0
                                ? model.glyphInk
                                : static_cast<double>(row.ink) / static_cast<double>(count);
    const size_t stride = static_cast<size_t>(places);
    const size_t layer = (static_cast<size_t>(count) + 1) * stride;
    // cost[edit * layer + k * stride + i]; edit 1 holds the kind in `kind`.
    std::vector<double> cost(2 * layer, kNone);
    std::vector<int> kind(layer, 0);
    const auto at = [&](int e, int k, int i) {
        return static_cast<size_t>(e) * layer + static_cast<size_t>(k) * stride + i;
    };
    const auto relax = [&](int e, int k, int i, double value, int change) {
        if (value < cost[at(e, k, i)]) {
            cost[at(e, k, i)] = value;
            if (e == 1) kind[at(0, k, i)] = change;
        }
    };
    // One glyph from place j to place i at width guess g, with the boundary after it.
    const auto glyphCost = [&](int j, int i, const WidthGuess &g, bool spaceAfter) {
        const int first = row.FirstInk(row.candidates[static_cast<size_t>(j)].rightStart);
        const Candidate &end = row.candidates[static_cast<size_t>(i)];
        if (end.leftEnd < row.candidates[static_cast<size_t>(j)].rightStart) return kNone;
        const int last = row.LastInk(end.leftEnd);
        if (last < first) return kNone;
        const double w = last - first + 1;
        if (w > std::max(3.0 * g.mean, 1.5 * row.height) + 2) return -1.0;  // wider ones too
        double c = std::min(16.0, Square((w - g.mean) / g.spread));
        if (i + 1 < places) c += BoundaryCost(end, spaceAfter, limit);
        return c;
    };
    cost[at(0, 0, 0)] = 0;
    for (int k = 0; k <= count; ++k) {
        const bool spaceAfter =
            k + 1 < count && text.glyphs[static_cast<size_t>(k) + 1].spacesBefore > 0;
        for (int e = 0; e < 2; ++e) {
            for (int i = 0; i < places; ++i) {
                const double here = cost[at(e, k, i)];
                if (here == kNone) continue;
                // A glyph the text lacks, ahead of character k.
                if (e == 0)
                    for (int next = i + 1; next < places; ++next) {
                        const double c = glyphCost(i, next, anyGlyph, false);
                        if (c < 0) break;
                        if (c != kNone) relax(1, k, next, here + c + kSkip, +1);
                    }
                if (i + 1 < places) {
                    const Candidate &a = row.candidates[static_cast<size_t>(i)];
                    const Candidate &b = row.candidates[static_cast<size_t>(i) + 1];
                    const long long speck = row.InkBetween(a.rightStart, b.leftEnd);
                    if (!a.throughInk && !b.throughInk &&
                        static_cast<double>(speck) <= 0.05 * glyphInk)
                        relax(e, k, i + 1,
                              here + 0.2 + 10.0 * static_cast<double>(speck) / glyphInk,
                              kind[at(0, k, i)]);
                }
            }
        }
        if (k == count) break;
        for (int e = 0; e < 2; ++e)
            for (int j = 0; j < places; ++j) {
                const double here = cost[at(e, k, j)];
                if (here == kNone) continue;
                const int change = e == 1 ? kind[at(0, k, j)] : -1;
                // Character k shows no glyph.
                if (e == 0) relax(1, k + 1, j, here + kSkip, -1);
                for (int i = j + 1; i < places; ++i) {
                    const double c = glyphCost(j, i, guesses[static_cast<size_t>(k)], spaceAfter);
                    if (c < 0) break;
                    if (c != kNone) relax(e, k + 1, i, here + c, change);
                }
            }
    }
    EditGain result;
    const double exact = cost[at(0, count, places - 1)];
    const double edited = cost[at(1, count, places - 1)];
    if (exact == kNone || edited == kNone) return result;
    result.gain = exact - edited;
    result.change = kind[at(0, count, places - 1)];
    return result;
}

// A glyph's columns without the specks at its sides, as its box will be trimmed.
GlyphColumns TrimmedColumns(const RowState &row, int k) {
    const Candidate &start =
        row.candidates[static_cast<size_t>(row.starts[static_cast<size_t>(k)])];
    const Candidate &end = row.candidates[static_cast<size_t>(row.ends[static_cast<size_t>(k)])];
    GlyphColumns g{row.FirstInk(start.rightStart), row.LastInk(end.leftEnd)};
    const double total = static_cast<double>(row.InkBetween(g.left, g.right));
    const double limit = std::max(0.06 * total, total >= 12 ? 1.0 : 0.0);
    for (;;) {
        int x = g.left;
        while (x < g.right && row.columns[static_cast<size_t>(x) + 1] > 0) ++x;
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

// Keeps the cut's glyph columns, which every later step reads.
void Settle(RowState &row) {
    row.glyphs.clear();
    for (int k = 0; k < static_cast<int>(row.ends.size()); ++k)
        row.glyphs.push_back(TrimmedColumns(row, k));
}

GlyphColumns ColumnsOf(const RowState &row, int k) {
    return row.glyphs[static_cast<size_t>(k)];
}

// The first guess of each row: its ink stretches, where they are as many as its glyphs.
bool TakeStretchesAsGlyphs(RowState &row, const RowText &text) {
    const int count = static_cast<int>(text.glyphs.size());
    if (row.left < 0 || row.runs != count) return false;
    row.starts.clear();
    row.ends.clear();
    int previous = 0;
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

// Whether the row is cut at its ink stretches and each glyph is within two
// spreads of the width its character has on the page.
bool StretchesFit(const RowState &row, const RowText &text, const PageModel &model) {
    const int count = static_cast<int>(text.glyphs.size());
    if (!row.cut || row.runs != count) return false;
    for (int k = 0; k < count; ++k) {
        if (row.candidates[static_cast<size_t>(row.ends[static_cast<size_t>(k)])].throughInk)
            return false;
        const GlyphColumns g = ColumnsOf(row, k);
        const WidthGuess guess = GuessWidth(model, row, text, text.glyphs[static_cast<size_t>(k)]);
        if (std::abs(g.right - g.left + 1 - guess.mean) > 2.0 * guess.spread) return false;
    }
    return true;
}

PageModel Learn(const std::vector<RowState> &states, const std::vector<RowText> &rows) {
    PageModel model;
    std::vector<double> byClass[3];
    std::vector<double> letterGaps;
    std::vector<double> wordGaps;
    std::vector<double> inks;
    for (size_t r = 0; r < states.size(); ++r) {
        const RowState &row = states[r];
        if (!row.cut) continue;
        const RowText &text = rows[r];
        for (int k = 0; k < static_cast<int>(text.glyphs.size()); ++k) {
            const GlyphColumns g = ColumnsOf(row, k);
            const double w = g.right - g.left + 1;
            const char32_t c = text.glyphs[static_cast<size_t>(k)].codePoint;
            model.widths[c].push_back(w);
            byClass[ClassOf(c)].push_back(w);
            inks.push_back(static_cast<double>(row.InkBetween(g.left, g.right)));
            if (k == 0) continue;
            const Candidate &between =
                row.candidates[static_cast<size_t>(row.ends[static_cast<size_t>(k) - 1])];
            if (between.throughInk) continue;
            const double gap = row.FirstInk(g.left) - ColumnsOf(row, k - 1).right - 1;
            (text.glyphs[static_cast<size_t>(k)].spacesBefore > 0 ? wordGaps : letterGaps)
                .push_back(gap);
        }
    }
    for (auto &entry : model.widths) model.medianWidth[entry.first] = Median(entry.second);
    // Widths against the usual ones, one point per character weighted by its count.
    double n = 0, sx = 0, sy = 0, sxx = 0, sxy = 0;
    int distinct = 0;
    for (const auto &entry : model.medianWidth) {
        const double a = InkWidthOf(entry.first);
        if (a <= 0) continue;
        const double weight = static_cast<double>(model.widths[entry.first].size());
        ++distinct;
        n += weight;
        sx += weight * a;
        sy += weight * entry.second;
        sxx += weight * a * a;
        sxy += weight * a * entry.second;
    }
    const double d = n * sxx - sx * sx;
    if (distinct >= 4 && d > 0) {
        model.scale = (n * sxy - sx * sy) / d;
        model.offset = (sy - model.scale * sx) / n;
        if (model.scale > 0) {
            std::vector<double> residuals;
            for (const auto &entry : model.medianWidth) {
                const double a = InkWidthOf(entry.first);
                if (a > 0)
                    residuals.push_back(std::abs(entry.second - (model.scale * a + model.offset)));
            }
            model.spread = 1.5 * Median(residuals);
        } else {
            model.scale = 0;
        }
    }
    for (int c = 0; c < 3; ++c) model.classWidth[c] = Median(byClass[c]);
    model.letterGap = Median(letterGaps);
    model.wordGap = Median(wordGaps);
    model.glyphInk = Median(inks);
    return model;
}

// A row whose glyph centres keep one pitch gets it as a guide for the next pass.
void FitPitch(RowState &row, const RowText &text) {
    row.monospaced = false;
    const int count = static_cast<int>(text.glyphs.size());
    if (!row.cut || count < 4) return;
    // Wide and narrow characters take different cells, and a space beside
    // wide ones takes less than a cell.
    const bool wide = IsWideCharacter(text.glyphs[0].codePoint);
    for (const RowGlyph &g : text.glyphs)
        if (IsWideCharacter(g.codePoint) != wide || (wide && g.spacesBefore > 0)) return;
    std::vector<double> xs;
    std::vector<double> ys;
    int cell = 0;
    for (int k = 0; k < count; ++k) {
        cell += text.glyphs[static_cast<size_t>(k)].spacesBefore;
        const GlyphColumns g = ColumnsOf(row, k);
        xs.push_back(cell++);
        ys.push_back((g.left + g.right) / 2.0);
    }
    std::vector<bool> use(xs.size(), true);
    double a = 0;
    double b = 0;
    for (int round = 0; round < 2; ++round) {
        double n = 0, sx = 0, sy = 0, sxx = 0, sxy = 0;
        for (size_t i = 0; i < xs.size(); ++i) {
            if (!use[i]) continue;
            n += 1;
            sx += xs[i];
            sy += ys[i];
            sxx += xs[i] * xs[i];
            sxy += xs[i] * ys[i];
        }
        const double d = n * sxx - sx * sx;
        if (n < 4 || d <= 0) return;
        b = (n * sxy - sx * sy) / d;
        a = (sy - b * sx) / n;
        if (b < 3) return;
        for (size_t i = 0; i < xs.size(); ++i)
            use[i] = std::abs(ys[i] - (a + b * xs[i])) <= 0.25 * b;
    }
    double squares = 0;
    int used = 0;
    for (size_t i = 0; i < xs.size(); ++i) {
        if (!use[i]) continue;
        squares += Square(ys[i] - (a + b * xs[i]));
        ++used;
    }
    if (used * 4 < count * 3 || std::sqrt(squares / used) > 0.12 * b) return;
    row.monospaced = true;
    row.pitchStart = a;
    row.pitch = b;
}

// Why a finished cut does not fit its text, or empty. Widths are compared with
// what the page says of each character: a glyph far off its width, a row far
// off on the whole, a glyph twice as wide as its character over an empty
// column, or a monospaced row with more or fewer cells than the text.
std::string Misfit(const RowState &row, const RowText &text, const PageModel &model) {
    const int count = static_cast<int>(text.glyphs.size());
    double worst = 0;
    double squares = 0;
    std::string worstLabel;
    for (int k = 0; k < count; ++k) {
        const GlyphColumns g = ColumnsOf(row, k);
        const double w = g.right - g.left + 1;
        const RowGlyph &glyph = text.glyphs[static_cast<size_t>(k)];
        const WidthGuess guess = GuessWidth(model, row, text, glyph);
        const double z = std::abs(w - guess.mean) / guess.spread;
        squares += std::min(z * z, 16.0);
        if (z > worst) {
            worst = z;
            worstLabel = glyph.label;
        }
        bool hollow = false;
        for (int x = g.left; x <= g.right && !hollow; ++x)
            hollow = row.columns[static_cast<size_t>(x)] == 0;
        if ((hollow && w > 1.8 * guess.mean + 2) || w > 2.5 * guess.mean + 3)
            return "the glyph of \"" + glyph.label + "\" would hold more than one character";
    }
    if (worst > 5.5)
        return "the glyph of \"" + worstLabel + "\" would be far from its width elsewhere";
    if (squares / count > 1.3) return "the glyphs would be far from their widths elsewhere";
    if (row.monospaced) {
        const GlyphColumns first = ColumnsOf(row, 0);
        const GlyphColumns last = ColumnsOf(row, count - 1);
        const double centres = (last.left + last.right - first.left - first.right) / 2.0;
        int cells = 0;
        for (const RowGlyph &g : text.glyphs) cells += g.spacesBefore;
        cells += count - 1;
        const long shown = std::lround(centres / row.pitch);
        if (shown != cells)
            return "the row shows " + std::to_string(shown + 1) + " character cells, the text " +
                   std::to_string(cells + 1);
    }
    return {};
}

}  // namespace

std::vector<RowGlyphCut> CutRowsIntoGlyphs(const InkMask &ink, const std::vector<RowBand> &bands,
                                           const std::vector<RowText> &rows) {
    std::vector<RowState> states;
    states.reserve(bands.size());
    for (const RowBand &band : bands) states.push_back(Profile(ink, band));

    // Rows whose ink stretches are their glyphs teach the first widths.
    for (size_t r = 0; r < states.size(); ++r) TakeStretchesAsGlyphs(states[r], rows[r]);
    // Then the other rows are cut on what those show, and every row again on
    // what all show.
    PageModel model = Learn(states, rows);
    for (size_t r = 0; r < states.size(); ++r) CutRow(states[r], rows[r], model);
    model = Learn(states, rows);
    for (size_t r = 0; r < states.size(); ++r) {
        // A row the first pass cut at its ink stretches, each as wide as its
        // character is on the page, stays as it is.
        if (StretchesFit(states[r], rows[r], model)) continue;
        FitPitch(states[r], rows[r]);
        CutRow(states[r], rows[r], model);
    }
    model = Learn(states, rows);

    std::vector<RowGlyphCut> cuts(states.size());
    for (size_t r = 0; r < states.size(); ++r) {
        const RowState &row = states[r];
        const RowText &text = rows[r];
        RowGlyphCut &cut = cuts[r];
        const std::string shows =
            "; the picture shows " + std::to_string(row.runs) + " separate ink stretches there";
        if (row.left < 0) {
            cut.error = "the row shows no ink";
            continue;
        }
        if (!row.cut) {
            cut.error =
                "cannot be cut into " + std::to_string(text.glyphs.size()) + " glyphs" + shows;
            continue;
        }
        // Ink stretches that are exactly the text's glyphs need no more proof.
        bool stretches = row.runs == static_cast<int>(text.glyphs.size());
        for (size_t k = 0; stretches && k < text.glyphs.size(); ++k)
            stretches = !row.candidates[static_cast<size_t>(row.ends[k])].throughInk;
        std::string misfit = stretches ? std::string() : Misfit(row, text, model);
        if (misfit.empty() && !stretches) {
            const EditGain edit = GainOfOneEdit(row, text, model);
            if (edit.gain > kEditMargin)
                misfit = edit.change > 0 ? "the picture shows a glyph more than the text"
                                         : "the text has a character more than the picture shows";
        }
        if (!misfit.empty()) {
            cut.error = misfit + " (the text has " + std::to_string(text.glyphs.size()) +
                        " characters" + shows + ")";
            continue;
        }
        for (int k = 0; k < static_cast<int>(text.glyphs.size()); ++k)
            cut.glyphs.push_back(ColumnsOf(row, k));
    }
    return cuts;
}

}  // namespace qm::imaging

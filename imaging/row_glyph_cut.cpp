#include "imaging/row_glyph_cut.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <unordered_map>

#include "imaging/glyph_width_model.h"
#include "imaging/row_cut_places.h"

namespace qm::imaging {

using guided::AddCellCuts;
using guided::Candidate;
using guided::ClassOf;
using guided::ColumnsOf;
using guided::GuessWidth;
using guided::kNarrow;
using guided::kWide;
using guided::Learn;
using guided::LetterGap;
using guided::Median;
using guided::PageModel;
using guided::ProfileRow;
using guided::RowState;
using guided::Settle;
using guided::SpaceLimit;
using guided::TakeStretchesAsGlyphs;
using guided::WidthClass;
using guided::WidthGuess;

namespace {

double Square(double v) {
    return v * v;
}

bool IsPoint(char32_t c) {
    static const char32_t kPoints[] = {'.',    ',',    ':',    ';',    '\'',   '`',
                                       0x3001, 0x3002, 0xFF0C, 0xFF0E, 0xFF1A, 0xFF1B};
    return std::find(std::begin(kPoints), std::end(kPoints), c) != std::end(kPoints);
}

// A full stop holds ink on no more than this share of its row's lines, in any
// face and at any line height, a neighbouring row's descender above it
// included (a colon or a comma's tail may reach far further in a row set
// without leading; the ideographic full stop shares its wide cell's columns
// with the arms of the glyph before it).
constexpr double kPointLines = 0.5;

// What a full stop cut from columns from..to costs for its lines: a stop with
// ink on most of them is a stem of a glyph beside it.
double StopLinesCost(const RowState &row, int from, int to) {
    return row.InkLinesOf(from, to) > kPointLines * row.height ? 16.0 : 0.0;
}

// Whether the row has glyphs other than points, whose lines make its height.
bool HasLetters(const RowText &text) {
    return std::any_of(text.glyphs.begin(), text.glyphs.end(),
                       [](const RowGlyph &g) { return !IsPoint(g.codePoint); });
}

// The cost of ending a glyph at a place: a cut through ink costs by the ink it
// meets, and never falls on a word space; a gap should be wide before a word
// and narrow inside one.
double BoundaryCost(const Candidate &c, bool space, double limit) {
    if (c.throughInk) return c.inkCost + (space ? 25.0 : 0.0);
    const double unit = std::max(1.0, 0.5 * limit);
    const double g = c.gap;
    double cost = 0.3 / std::max(1.0, g);  // wider gaps first
    if (space && g < limit) cost += std::min(9.0, Square((limit - g) / unit));
    if (!space && g > limit) cost += std::min(4.0, Square((g - limit) / unit));
    return cost;
}

// The cost of a glyph that holds an empty gap as wide as those between letters
// (`letter`): the pieces of a segment glyph stand closer. The parts of a wide
// character may stand as far apart as two characters.
double GapInsideCost(int inside, bool cutThroughInk, double letter, bool wide) {
    if (wide) return 0;
    // A glyph that spans a gap and is then cut out of ink has taken a piece of
    // the glyph after the gap.
    const double piece = cutThroughInk && inside >= 2 ? 4.0 : 0.0;
    if (letter < 3 || inside < letter - 1) return piece;
    return piece + std::min(6.0, 3.0 + Square((inside - letter + 1) / (0.5 * letter)));
}

// The widest empty gap between places j and i, from the one up to place i - 1.
int WidenedBy(const RowState &row, int j, int i, int inside) {
    if (i <= j + 1) return 0;
    const Candidate &passed = row.candidates[static_cast<size_t>(i) - 1];
    return passed.throughInk ? inside : std::max(inside, passed.gap);
}

constexpr double kNone = std::numeric_limits<double>::infinity();
// How much better a text with one character more or less must fit before the
// row is refused, and how much more for each cut through ink: rows of right
// texts on rendered screens stay below it.
constexpr double kEditMargin = 6.0;
constexpr double kEditMarginPerInkCut = 0.5;

// The best cut of one row into its glyphs under the model, among the cuts
// whose cost stays within `beam` of the cheapest one at every glyph; false
// when none reaches the row's end.
bool CutRowWithin(RowState &row, const RowText &text, const PageModel &model, double beam) {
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
    const double letter = LetterGap(model, row);
    const bool letters = HasLetters(text);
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
        const bool wide = ClassOf(text.glyphs[static_cast<size_t>(k)].codePoint) == kWide;
        const bool point = letters && text.glyphs[static_cast<size_t>(k)].codePoint == '.';
        for (int j = first; j + 1 < places && j <= last; ++j) {
            const double here = cost[at(k, j)];
            if (here > best + beam) continue;
            const int inkFrom = inkAfter[static_cast<size_t>(j)];
            int inside = 0;  // the widest empty gap inside the glyph
            for (int i = j + 1; i < places; ++i) {
                inside = WidenedBy(row, j, i, inside);
                const int inkTo = inkBefore[static_cast<size_t>(i)];
                if (inkTo < inkFrom) continue;
                const double w = inkTo - inkFrom + 1;
                if (w > widest) break;
                // In a monospaced face the cells say more than the ink: narrow
                // letters take serifs to fill theirs.
                double c = std::min(row.monospaced ? 4.0 : 16.0,
                                    Square((w - guess.mean) * inverseSpread)) +
                           GapInsideCost(inside, row.candidates[static_cast<size_t>(i)].throughInk,
                                         letter, wide);
                if (point) c += StopLinesCost(row, inkFrom, inkTo);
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

// The narrow search keeps the cut quick; a row it cannot cut at all (a
// stretch of touching glyphs that costs more than the beam before it pays
// off) gets a wide one before the row is given up.
bool CutRow(RowState &row, const RowText &text, const PageModel &model) {
    constexpr double kBeam = 12.0;
    constexpr double kWideBeam = 30.0;
    return CutRowWithin(row, text, model, kBeam) || CutRowWithin(row, text, model, kWideBeam);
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
    const double letter = LetterGap(model, row);
    const bool letters = HasLetters(text);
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
    // `inside`: the widest empty gap between places j and i.
    const auto glyphCost = [&](int j, int i, const WidthGuess &g, bool spaceAfter, bool wide,
                               bool point, int inside) {
        const int first = row.FirstInk(row.candidates[static_cast<size_t>(j)].rightStart);
        const Candidate &end = row.candidates[static_cast<size_t>(i)];
        if (end.leftEnd < row.candidates[static_cast<size_t>(j)].rightStart) return kNone;
        const int last = row.LastInk(end.leftEnd);
        if (last < first) return kNone;
        const double w = last - first + 1;
        if (w > std::max(3.0 * g.mean, 1.5 * row.height) + 2) return -1.0;  // wider ones too
        double c = std::min(16.0, Square((w - g.mean) / g.spread)) +
                   GapInsideCost(inside, end.throughInk, letter, wide);
        if (point) c += StopLinesCost(row, first, last);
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
                    for (int next = i + 1, inside = 0; next < places; ++next) {
                        inside = WidenedBy(row, i, next, inside);
                        const double c = glyphCost(i, next, anyGlyph, false, false, false, inside);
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
        const bool wide = ClassOf(text.glyphs[static_cast<size_t>(k)].codePoint) == kWide;
        const bool point = letters && text.glyphs[static_cast<size_t>(k)].codePoint == '.';
        for (int e = 0; e < 2; ++e)
            for (int j = 0; j < places; ++j) {
                const double here = cost[at(e, k, j)];
                if (here == kNone) continue;
                const int change = e == 1 ? kind[at(0, k, j)] : -1;
                // Character k shows no glyph.
                if (e == 0) relax(1, k + 1, j, here + kSkip, -1);
                for (int i = j + 1, inside = 0; i < places; ++i) {
                    inside = WidenedBy(row, j, i, inside);
                    const double c = glyphCost(j, i, guesses[static_cast<size_t>(k)], spaceAfter,
                                               wide, point, inside);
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

// A row whose glyph centres keep one pitch gets it as a guide for the next pass;
// fewer than eight glyphs of a proportional face may line up by chance.
void FitPitch(RowState &row, const RowText &text) {
    row.monospaced = false;
    row.strictPitch = false;
    const int count = static_cast<int>(text.glyphs.size());
    if (!row.cut || count < 8) return;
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
    // Every glyph on its cell, closely: then the cells may be counted.
    row.strictPitch = used == count && std::sqrt(squares / used) <= 0.06 * b;
}

// Rows of one monospaced face share its pitch. When most rows that fitted a
// pitch agree on it, every row of narrow characters is cut again on it, its
// cells placed where its present cut centres them: a row whose touching
// serifs hid its pitch then gets one too. False when the page has no pitch.
bool SharePagePitch(std::vector<RowState> &states, const std::vector<RowText> &rows,
                    const PageModel &model) {
    std::vector<double> pitches;
    for (const RowState &row : states)
        if (row.cut && row.monospaced) pitches.push_back(row.pitch);
    if (pitches.size() < 2) return false;
    const double pitch = Median(pitches);
    size_t agree = 0;
    for (const double p : pitches) agree += std::abs(p - pitch) <= 0.02 * pitch;
    if (agree < 2 || agree * 4 < pitches.size() * 3) return false;
    for (size_t r = 0; r < states.size(); ++r) {
        RowState &row = states[r];
        const std::vector<RowGlyph> &glyphs = rows[r].glyphs;
        if (!row.cut || glyphs.size() < 2 ||
            std::any_of(glyphs.begin(), glyphs.end(),
                        [](const RowGlyph &g) { return IsWideCharacter(g.codePoint); }))
            continue;
        std::vector<double> starts;
        int cell = 0;
        for (size_t k = 0; k < glyphs.size(); ++k) {
            cell += glyphs[k].spacesBefore;
            const GlyphColumns g = ColumnsOf(row, static_cast<int>(k));
            starts.push_back((g.left + g.right) / 2.0 - pitch * cell++);
        }
        // A row the pitch cannot cut keeps the cut it had.
        RowState before = row;
        row.monospaced = true;
        row.pitch = pitch;
        row.pitchStart = Median(starts);
        if (!CutRow(row, rows[r], model)) row = std::move(before);
    }
    return true;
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
    if (row.strictPitch) {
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

// Whether a point of the row's cut is as wide as the middle one of at least
// three other glyphs.
bool PointRunIntoNeighbour(const RowState &row, const RowText &text) {
    std::vector<double> others;
    std::vector<double> points;
    for (size_t k = 0; k < text.glyphs.size(); ++k) {
        const GlyphColumns g = ColumnsOf(row, static_cast<int>(k));
        (IsPoint(text.glyphs[k].codePoint) ? points : others).push_back(g.right - g.left + 1);
    }
    if (points.empty() || others.size() < 3) return false;
    const double middle = Median(others);
    return std::any_of(points.begin(), points.end(), [&](double w) { return w >= middle; });
}

// Two glyphs run together and another in two pieces also give as many ink
// stretches as characters. A row whose stretches give one character two
// widths, or one character of a wide face (whose characters are about
// equally wide) a width far from the rest, is no first guess.
void ForgetUnlikelyStretches(std::vector<RowState> &states, const std::vector<RowText> &rows) {
    // One character drawn twice in a row is drawn alike: stretches of two
    // widths for it are pieces and runs, not its glyphs.
    for (size_t r = 0; r < states.size(); ++r) {
        if (!states[r].cut) continue;
        std::unordered_map<char32_t, std::pair<int, int>> span;  // narrowest, widest
        for (size_t k = 0; k < rows[r].glyphs.size(); ++k) {
            const GlyphColumns g = ColumnsOf(states[r], static_cast<int>(k));
            const int w = g.right - g.left + 1;
            auto it = span.emplace(rows[r].glyphs[k].codePoint, std::make_pair(w, w)).first;
            it->second.first = std::min(it->second.first, w);
            it->second.second = std::max(it->second.second, w);
        }
        for (const auto &entry : span)
            if (entry.second.second - entry.second.first >
                std::max(2.0, 0.25 * entry.second.second))
                states[r].cut = false;
        // A point is narrower than the letters of any face: a stretch as wide
        // as they are is a point run into its neighbour (the soft edge of an
        // LCD-smoothed face closes a one-pixel gap), with some other glyph in
        // two pieces making up the count.
        if (states[r].cut && PointRunIntoNeighbour(states[r], rows[r])) states[r].cut = false;
    }
    std::vector<double> wide;
    for (size_t r = 0; r < states.size(); ++r) {
        if (!states[r].cut) continue;
        for (size_t k = 0; k < rows[r].glyphs.size(); ++k) {
            if (ClassOf(rows[r].glyphs[k].codePoint) != kWide) continue;
            const GlyphColumns g = ColumnsOf(states[r], static_cast<int>(k));
            wide.push_back(g.right - g.left + 1);
        }
    }
    if (wide.size() < 4) return;
    const double usual = Median(wide);
    for (size_t r = 0; r < states.size(); ++r) {
        if (!states[r].cut) continue;
        for (size_t k = 0; k < rows[r].glyphs.size() && states[r].cut; ++k) {
            const char32_t c = rows[r].glyphs[k].codePoint;
            const bool digit = c >= '0' && c <= '9';
            if (ClassOf(c) != kWide && !digit) continue;
            const GlyphColumns g = ColumnsOf(states[r], static_cast<int>(k));
            const double w = g.right - g.left + 1;
            // A digit beside Chinese characters is about half as wide as one:
            // a stretch nearly as wide is a digit run into a character.
            if (digit ? w > 0.8 * usual : w > 1.4 * usual + 1 || w < 0.5 * usual - 1)
                states[r].cut = false;
        }
    }
}

// The page's widths less the characters only the row being judged shows: a
// row cut wrongly would teach the very widths that let it pass, so those are
// guessed from the face instead.
PageModel OnlyWhatOthersShow(const PageModel &page, const RowText &text) {
    std::unordered_map<char32_t, size_t> here;
    for (const RowGlyph &g : text.glyphs) ++here[g.codePoint];
    PageModel judged = page;
    for (const auto &entry : here) {
        const auto all = page.widths.find(entry.first);
        if (all != page.widths.end() && all->second.size() > entry.second) continue;
        judged.widths.erase(entry.first);
        judged.medianWidth.erase(entry.first);
    }
    return judged;
}

// Whether a glyph of a monospaced row's cut reaches more than a third of a
// cell beyond its own: serifs and soft edges spill a column or two, but a
// glyph cut wide of its cell holds a piece of its neighbour.
bool ReachesIntoNextCell(const RowState &row, const RowText &text) {
    if (!row.monospaced) return false;
    int cell = 0;
    for (size_t k = 0; k < text.glyphs.size(); ++k) {
        cell += text.glyphs[k].spacesBefore;
        const double centre = row.pitchStart + row.pitch * cell++;
        const GlyphColumns g = ColumnsOf(row, static_cast<int>(k));
        const double beyond =
            std::max(centre - 0.5 * row.pitch - g.left, g.right - (centre + 0.5 * row.pitch));
        if (beyond > row.pitch / 3) return true;
    }
    return false;
}

// Why a row's finished cut is refused, or empty: ink stretches that are
// exactly the text's glyphs need no more proof; any other cut must fit the
// page's widths, and no text one character longer or shorter may fit it
// clearly better.
std::string JudgedMisfit(const RowState &row, const RowText &text, const PageModel &model) {
    bool stretches = row.runs == static_cast<int>(text.glyphs.size());
    for (size_t k = 0; stretches && k < text.glyphs.size(); ++k)
        stretches = !row.candidates[static_cast<size_t>(row.ends[k])].throughInk;
    if (stretches) return {};
    std::string misfit = Misfit(row, text, model);
    if (!misfit.empty()) return misfit;
    // Each cut through ink is a guess that an edit may undo cheaply.
    int inkCuts = 0;
    for (size_t k = 0; k + 1 < text.glyphs.size(); ++k)
        inkCuts += row.candidates[static_cast<size_t>(row.ends[k])].throughInk;
    const EditGain edit = GainOfOneEdit(row, text, OnlyWhatOthersShow(model, text));
    if (edit.gain > kEditMargin + kEditMarginPerInkCut * inkCuts)
        return edit.change > 0 ? "the picture shows a glyph more than the text"
                               : "the text has a character more than the picture shows";
    return {};
}

std::vector<RowGlyphCut> CutStates(std::vector<RowState> &states,
                                   const std::vector<RowText> &rows) {
    // Rows whose ink stretches are their glyphs teach the first widths.
    for (size_t r = 0; r < states.size(); ++r) TakeStretchesAsGlyphs(states[r], rows[r]);
    ForgetUnlikelyStretches(states, rows);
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
    if (SharePagePitch(states, rows, model)) model = Learn(states, rows);

    std::vector<RowGlyphCut> cuts(states.size());
    for (size_t r = 0; r < states.size(); ++r) {
        RowState &row = states[r];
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
        std::string misfit = JudgedMisfit(row, text, model);
        if (row.monospaced && (!misfit.empty() || ReachesIntoNextCell(row, text))) {
            // Glyphs that touch over a whole stem leave no thin column: the
            // cells may part them. A cut that fits but reaches into a
            // neighbour's cell is only given up for one that does neither.
            RowState cells = row;
            int last = static_cast<int>(text.glyphs.size()) - 1;
            for (const RowGlyph &g : text.glyphs) last += g.spacesBefore;
            if (AddCellCuts(cells, 0, last) && CutRow(cells, text, model) &&
                JudgedMisfit(cells, text, model).empty() &&
                (!misfit.empty() || !ReachesIntoNextCell(cells, text))) {
                row = std::move(cells);
                misfit.clear();
            }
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

}  // namespace

std::vector<RowGlyphCut> CutRowsIntoGlyphs(const InkMask &ink, const std::vector<RowBand> &bands,
                                           const std::vector<RowText> &rows) {
    std::vector<RowState> states;
    states.reserve(bands.size());
    for (const RowBand &band : bands) states.push_back(ProfileRow(ink, band));
    return CutStates(states, rows);
}

std::vector<RowGlyphCut> CutRowsIntoGlyphs(const std::vector<InkMask> &rowInks,
                                           const std::vector<RowText> &rows) {
    std::vector<RowState> states;
    states.reserve(rowInks.size());
    for (const InkMask &ink : rowInks)
        states.push_back(ProfileRow(ink, RowBand{0, ink.height - 1}));
    return CutStates(states, rows);
}

}  // namespace qm::imaging

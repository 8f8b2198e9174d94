/*
 * Estimates how wide a character's ink should be on a page, and how wide the gaps around it are,
 * from the rows cut so far. Learn gathers measured widths and gaps into a PageModel; GuessWidth,
 * SpaceLimit and LetterGap read that model without changing it. Where the model has no
 * measurement, they fall back on the row's own height, span or cut candidates. A zero from a
 * median or from the table of usual widths means "unknown" and sends the caller on to its next
 * source.
 */
#include "imaging/glyph_width_model.h"

#include <algorithm>
#include <cmath>

namespace qm::imaging::guided {

namespace {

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
    // Zero tells callers that there is no usual width, which holds for everything outside the
    // table, the space included.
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
            // 90 stands for both side bearings together: 'a' advances 556 and so keeps 466. The
            // floor of 80 guards the thinnest entries.
            return std::max(80, kAdvance[c - 0x20] - 90);
    }
}

}  // namespace

WidthClass ClassOf(char32_t c) {
    // Full-width punctuation takes a wide cell but little ink.
    static const char32_t kNarrowMarks[] = {'.',    ',',    ':',    ';',    '!',    '|',
                                            '\'',   '`',    'i',    'l',    'I',    0x3001,
                                            0x3002, 0xFF0C, 0xFF1A, 0xFF1B, 0xFF01, 0xFF0E};
    // Tested before the wide class, so that full-width punctuation is never measured among the
    // wide characters.
    for (char32_t n : kNarrowMarks)
        if (c == n) return kNarrow;
    return IsWideCharacter(c) ? kWide : kNormal;
}

// Takes a copy because nth_element reorders it. An even count gives the upper of the two middle
// values: 1, 2, 3, 4 gives 3.
double Median(std::vector<double> values) {
    if (values.empty()) return 0;
    const size_t middle = values.size() / 2;
    std::nth_element(values.begin(), values.begin() + static_cast<ptrdiff_t>(middle), values.end());
    return values[middle];
}

// Tries sources from the most to the least specific: the character's own widths, the page's fit to
// the usual widths, the median of its class, the row height for wide characters, then a share of
// the row. The tolerance returned with the mean generally loosens along the way.
WidthGuess GuessWidth(const PageModel &model, const RowState &row, const RowText &text,
                      const RowGlyph &glyph) {
    // A character seen once is this very glyph: its own width proves nothing.
    const auto known = model.widths.find(glyph.codePoint);
    if (known != model.widths.end() && known->second.size() >= 2) {
        const double mean = model.medianWidth.at(glyph.codePoint);
        // Two sightings get a looser tolerance than three: for a mean of 20 that is 2.4 against
        // 1.6.
        const double spread =
            known->second.size() >= 3 ? std::max(1.0, 0.08 * mean) : std::max(1.2, 0.12 * mean);
        return {mean, spread};
    }
    const WidthClass kind = ClassOf(glyph.codePoint);
    const double usual = InkWidthOf(glyph.codePoint);
    if (usual > 0 && model.scale > 0) {
        // With scale 0.02 and offset 1, 'a' gives 0.02 * 466 + 1 = 10.32, and its tolerance is at
        // least 0.15 of that, about 1.55.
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
    // Nothing learnt yet: the row's span shared out by the characters' usual
    // widths. A wide character takes about a whole em, and full-width
    // punctuation, a small mark in a wide cell, about a quarter of one.
    const auto usualOf = [](char32_t c) {
        const double ink = InkWidthOf(c);
        if (ink > 0) return ink;
        if (!IsWideCharacter(c)) return 466.0;
        return ClassOf(c) == kNarrow ? 250.0 : 910.0;
    };
    double total = 0;
    // Each glyph gets its 90 of side bearing back, and a run of spaces counts as one space of 278.
    // For "ab" the total is 2 * 556 = 1112, so a span of 100 gives 'a' about 41.9. The text must
    // contain a glyph, or the total stays zero.
    for (const RowGlyph &g : text.glyphs)
        total += usualOf(g.codePoint) + 90 + 278.0 * std::min(g.spacesBefore, 1);
    const double span = row.right - row.left + 1;
    const double mean = span / total * usualOf(glyph.codePoint);
    return {std::max(1.0, mean), std::max(1.5, 0.4 * mean)};
}

// Halfway between the letter and word gaps, but at least one above the letter gap: 2 and 8 give 5,
// while 2 and 3 give 3.
double SpaceLimit(const PageModel &model, const RowState &row) {
    if (model.HasGaps())
        return std::max(model.letterGap + 1, (model.letterGap + model.wordGap) / 2);
    return std::max(2.0, 0.25 * row.height);
}

double LetterGap(const PageModel &model, const RowState &row) {
    if (model.HasGaps()) return model.letterGap;
    std::vector<double> gaps;
    // Leaves out the first and last candidates; written as i + 1 < size so that an empty list
    // cannot wrap around.
    for (size_t i = 1; i + 1 < row.candidates.size(); ++i)
        if (!row.candidates[i].throughInk) gaps.push_back(row.candidates[i].gap);
    return Median(gaps);
}

// The two lists run in parallel: rows[r] is the text of states[r], with one cut glyph per
// character.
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
            // Glyphs parted through ink have no blank columns between them, so they would distort
            // the gap medians.
            if (between.throughInk) continue;
            // Counts the blank columns: a glyph ending at 10 and ink resuming at 13 make a gap of
            // 2.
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
    // Weighted least squares for width = scale * usual + offset. The determinant is zero when all
    // usual widths are equal, as with only 'i', 'l', 'I' and '.', and no line can then be fitted.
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
            // The median keeps a few badly cut characters from inflating the tolerance.
            model.spread = 1.5 * Median(residuals);
        } else {
            // Wider characters coming out no wider makes the fit useless; zero makes GuessWidth
            // pass over it, so the offset left behind is not read there.
            model.scale = 0;
        }
    }
    for (int c = 0; c < 3; ++c) model.classWidth[c] = Median(byClass[c]);
    model.letterGap = Median(letterGaps);
    model.wordGap = Median(wordGaps);
    model.glyphInk = Median(inks);
    return model;
}

}  // namespace qm::imaging::guided

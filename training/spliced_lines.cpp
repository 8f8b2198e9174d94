#include "training/spliced_lines.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <random>
#include <set>

#include "imaging/ink_mask.h"
#include "imaging/row_text.h"
#include "imaging/text_cut.h"

namespace qm::training {

namespace {

// Pixels kept around a glyph's ink: its anti-aliased edge.
constexpr int kHalo = 1;

struct Gap {
    std::string left, right;
    int width = 0;
};

// A glyph between two others of its word: the columns from the one before
// to the one after it, less their own.
struct Span {
    std::string label, before, after;
    int width = 0;
};

// A label's fitted bearings, the usual ones for a label no gap was seen beside.
Bearings BearingsOf(const RowPieces &face, const std::string &label) {
    const auto found = face.bearings.find(label);
    return found == face.bearings.end() ? face.usual : found->second;
}

// Points that close a phrase or a sentence.
bool ClosesPhrase(const std::string &label) {
    static const std::set<std::string> kClosers = {".",      ",",      ":",      ";",      "!",
                                                   "?",      "\u3002", "\uFF0C", "\uFF1A", "\uFF1B",
                                                   "\uFF01", "\uFF1F", "\u3001"};
    return kClosers.count(label) != 0;
}

int Median(std::vector<int> values) {
    if (values.empty()) return 0;
    std::nth_element(values.begin(),
                     values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2), values.end());
    return values[values.size() / 2];
}

// The row with its background white and its darkest ink black, so that
// drawings of several rows (and screens) meet on one background.
imaging::GreyPicture Stretched(const imaging::GreyPicture &p, unsigned char background) {
    const unsigned char darkest = *std::min_element(p.bytes.begin(), p.bytes.end());
    imaging::GreyPicture out = p;
    if (background <= darkest) return out;
    const int range = background - darkest;
    for (unsigned char &b : out.bytes)
        b = static_cast<unsigned char>(std::clamp((b - darkest) * 255 / range, 0, 255));
    return out;
}

// Least squares for gap = right[a] + left[b], each bearing drawn a little
// towards the usual one so that a character seen once does not take its
// neighbour's whole gap. A little: weighed as one gap, the pull set DSEG14
// Modern's "1" (seen in two gaps, twelve columns of room at its left) four
// columns closer to the glyph before it than the screens do, and its
// held-out rows read a space before 8 of their 18 "1"s inside a word;
// weighed as a tenth of one, it stands within a column of its place.
constexpr double kPriorWeight = 0.1;

void FitBearings(const std::vector<Gap> &gaps, RowPieces &out) {
    std::vector<int> widths;
    for (const Gap &g : gaps) widths.push_back(g.width);
    const double half = gaps.empty() ? 1.0 : Median(widths) / 2.0;
    out.usual = {half, half};
    for (const Gap &g : gaps) {
        out.bearings.emplace(g.left, out.usual);
        out.bearings.emplace(g.right, out.usual);
    }
    for (int round = 0; round < 20; ++round) {
        for (const bool fitLeft : {true, false}) {
            std::map<std::string, std::pair<double, int>> sums;
            for (const Gap &g : gaps) {
                const std::string &own = fitLeft ? g.right : g.left;
                const std::string &other = fitLeft ? g.left : g.right;
                const Bearings &o = out.bearings[other];
                auto &s = sums[own];
                s.first += g.width - (fitLeft ? o.right : o.left);
                ++s.second;
            }
            for (auto &[label, s] : sums) {
                Bearings &b = out.bearings[label];
                const double prior = fitLeft ? out.usual.left : out.usual.right;
                (fitLeft ? b.left : b.right) =
                    (s.first + kPriorWeight * prior) / (s.second + kPriorWeight);
            }
        }
    }
}

}  // namespace

namespace {

// One row's glyphs and gaps, and how high its tallest glyph stands above its baseline.
struct CutOfRow {
    std::vector<RowPiece> pieces;
    std::vector<Gap> gaps;
    std::vector<Span> spans;
    std::vector<Gap> wordGaps;
    int height = 0;
};

std::optional<CutOfRow> CutRow(const trainer::KeptRow &row) {
    const imaging::GreyPicture &p = row.picture;
    if (p.width <= 2 * kLineMargin || p.height <= 2 * kLineMargin) return std::nullopt;
    const imaging::RowTextParse text = imaging::ParseRowText(row.text);
    if (!text.Ok() || text.rows.size() != 1) return std::nullopt;
    const int threshold = OtsuThreshold(p.bytes);
    imaging::InkMask ink;
    ink.width = p.width;
    ink.height = p.height;
    ink.bytes.resize(p.bytes.size());
    for (size_t i = 0; i < p.bytes.size(); ++i) ink.bytes[i] = p.bytes[i] <= threshold;
    const imaging::TextCut cut = imaging::CutByText(ink, text.rows);
    if (!cut.Ok() || cut.rows.size() != 1) return std::nullopt;
    const imaging::CutRow &cutRow = cut.rows[0];
    const std::vector<imaging::RowGlyph> &typed = text.rows[0].glyphs;
    if (cutRow.glyphs.size() != typed.size() || typed.empty()) return std::nullopt;

    CutOfRow out;
    const imaging::GreyPicture stretched = Stretched(p, EdgeBackground(p));
    std::vector<imaging::GlyphExtent> extents;
    for (const imaging::CutGlyph &g : cutRow.glyphs) extents.push_back(g.box.Extent());
    for (size_t k = 0; k < extents.size(); ++k) {
        const imaging::GlyphExtent &e = extents[k];
        out.height = std::max(out.height, cutRow.baseline - e.top + 1);
        const int left = std::max(0, e.left - kHalo),
                  right = std::min(p.width - 1, e.right + kHalo);
        const int top = std::max(0, e.top - kHalo),
                  bottom = std::min(p.height - 1, e.bottom + kHalo);
        RowPiece piece;
        piece.label = cutRow.glyphs[k].label;
        piece.inkLeft = e.left - left;
        piece.inkRight = e.right - left;
        piece.inkBottom = e.bottom - top;
        piece.belowBaseline = e.bottom - cutRow.baseline;
        imaging::GreyPicture &picture = piece.picture;
        picture.width = right - left + 1;
        picture.height = bottom - top + 1;
        picture.bytes.assign(
            static_cast<size_t>(picture.width) * static_cast<size_t>(picture.height), 255);
        for (int y = top; y <= bottom; ++y)
            for (int x = left; x <= right; ++x) {
                // The halo only where no other glyph's ink lies.
                bool other = false;
                if (x < e.left || x > e.right || y < e.top || y > e.bottom)
                    for (size_t j = 0; j < extents.size() && !other; ++j)
                        other = j != k && x >= extents[j].left && x <= extents[j].right &&
                                y >= extents[j].top && y <= extents[j].bottom;
                if (!other)
                    picture
                        .bytes[static_cast<size_t>(y - top) * static_cast<size_t>(picture.width) +
                               static_cast<size_t>(x - left)] = stretched.At(x, y);
            }
        out.pieces.push_back(std::move(piece));
        if (k > 0 && k + 1 < extents.size() && typed[k].spacesBefore == 0 &&
            typed[k + 1].spacesBefore == 0)
            out.spans.push_back({cutRow.glyphs[k].label, cutRow.glyphs[k - 1].label,
                                 cutRow.glyphs[k + 1].label,
                                 extents[k + 1].left - extents[k - 1].right - 1});
        if (k == 0) continue;
        const Gap gap{cutRow.glyphs[k - 1].label, cutRow.glyphs[k].label,
                      e.left - extents[k - 1].right - 1};
        (typed[k].spacesBefore > 0 ? out.wordGaps : out.gaps).push_back(gap);
    }
    return out;
}

// The share of a face's characters seen more than once whose drawings are
// all alike. A screen that sets each glyph at a whole pixel (ClearType's
// hinted text, a terminal, a face whose advance is a whole number of pixels)
// draws a character the same wherever it stands: over the benchmark's
// screens at least .29 of them, against at most .17 where glyphs stand at
// fractions of a pixel.
constexpr double kWholePixelShare = 0.25;

double AlikeShare(const std::vector<RowPiece> &pieces) {
    std::map<std::string, std::vector<const RowPiece *>> byLabel;
    for (const RowPiece &piece : pieces) byLabel[piece.label].push_back(&piece);
    int repeated = 0, alike = 0;
    for (const auto &[label, drawings] : byLabel) {
        if (drawings.size() < 2) continue;
        ++repeated;
        const RowPiece &first = *drawings[0];
        // The ink's own columns: the halo beside them may hold a neighbour's edge.
        const int width = first.inkRight - first.inkLeft + 1;
        bool same = true;
        for (size_t k = 1; k < drawings.size() && same; ++k) {
            const RowPiece &other = *drawings[k];
            if (other.inkRight - other.inkLeft + 1 != width ||
                other.picture.height != first.picture.height) {
                same = false;
                break;
            }
            long long difference = 0;
            for (int y = 0; y < first.picture.height; ++y)
                for (int x = 0; x < width; ++x)
                    difference += std::abs(first.picture.At(first.inkLeft + x, y) -
                                           other.picture.At(other.inkLeft + x, y));
            same = difference <= 8LL * width * first.picture.height;
        }
        alike += same ? 1 : 0;
    }
    return repeated == 0 ? 0.0 : static_cast<double>(alike) / repeated;
}

}  // namespace

std::vector<RowPieces> CutKeptRows(const std::vector<trainer::KeptRow> &rows) {
    std::vector<CutOfRow> cuts;
    for (const trainer::KeptRow &row : rows)
        if (std::optional<CutOfRow> cut = CutRow(row)) cuts.push_back(std::move(*cut));
    std::stable_sort(cuts.begin(), cuts.end(),
                     [](const CutOfRow &a, const CutOfRow &b) { return a.height < b.height; });
    std::vector<RowPieces> faces;
    std::vector<std::vector<Gap>> gaps, wordGaps;
    std::vector<std::vector<Span>> spans;
    int lowest = 0;
    for (CutOfRow &cut : cuts) {
        // A row more than a tenth taller than the lowest of its group starts another face.
        if (faces.empty() || 10 * cut.height > 11 * lowest) {
            faces.emplace_back();
            gaps.emplace_back();
            wordGaps.emplace_back();
            spans.emplace_back();
            lowest = cut.height;
        }
        RowPieces &face = faces.back();
        for (RowPiece &piece : cut.pieces) face.pieces.push_back(std::move(piece));
        wordGaps.back().insert(wordGaps.back().end(), cut.wordGaps.begin(), cut.wordGaps.end());
        gaps.back().insert(gaps.back().end(), cut.gaps.begin(), cut.gaps.end());
        spans.back().insert(spans.back().end(), cut.spans.begin(), cut.spans.end());
    }
    for (size_t f = 0; f < faces.size(); ++f) {
        FitBearings(gaps[f], faces[f]);
        // A space is the bearings of the glyphs beside it and an advance of
        // its own: DSEG's space is four columns, no wider than the room its
        // "X" leaves at either side, so a word gap carried from two glyphs to
        // two others is off by as much as their rooms differ (set so, the
        // segment faces' held-out screens read 57 spaces wrong, against 33
        // set by the bearings).
        for (const Gap &g : wordGaps[f])
            faces[f].spaces.push_back(g.width - BearingsOf(faces[f], g.left).right -
                                      BearingsOf(faces[f], g.right).left);
        // DSEG's "." sits between two digits as far apart as any two: spliced
        // with gaps of its own on both sides, it taught a looser line than
        // the screen shows, and half the held-out points were dropped. A
        // mark leaves its neighbours no more than two columns farther apart
        // than the same two glyphs stand elsewhere (DSEG14 Modern's "D" ends
        // short of its cell, so a point after it sits in a wider gap than
        // most), and it fits into the usual gap with a column to spare, so
        // that a narrow "i" between touching letters is none.
        RowPieces &face = faces[f];
        face.wholePixels = AlikeShare(face.pieces) >= kWholePixelShare;
        const double usualGap = face.usual.left + face.usual.right;
        std::map<std::string, std::vector<int>> widths, widening;
        for (const RowPiece &piece : face.pieces)
            widths[piece.label].push_back(piece.inkRight - piece.inkLeft + 1);
        for (const Span &span : spans[f])
            widening[span.label].push_back(
                span.width - static_cast<int>(std::lround(BearingsOf(face, span.before).right +
                                                          BearingsOf(face, span.after).left)));
        for (const auto &[label, more] : widening)
            if (Median(more) <= 2 && Median(widths[label]) + 1 <= usualGap)
                face.withoutAdvance.insert(label);
    }
    return faces;
}

int SplicedLineCount(const RowPieces &pieces) {
    constexpr int kGlyphsPerLine = 22;  // 5.5 words of 4 glyphs, as lines once were
    // Six sightings rather than three, measured on three faces: in the same 400
    // iterations a segment face read about .015 better, the others as well.
    // Lines of twice as many words at the same count carry about twelve.
    return std::max(
        48, static_cast<int>(6 * pieces.pieces.size() + kGlyphsPerLine - 1) / kGlyphsPerLine);
}

std::vector<LinePicture> SplicedLines(const RowPieces &pieces, int count, uint32_t seed,
                                      double closedShare) {
    std::vector<LinePicture> lines;
    if (pieces.pieces.empty()) return lines;
    std::mt19937 random(seed);
    std::mt19937 phases(seed ^ 0x5bd1e995u);  // apart, so the lines' texts do not move with it
    std::vector<std::string> labels;
    for (const RowPiece &piece : pieces.pieces) labels.push_back(piece.label);
    CharacterDeck deck(labels);
    // A point tucked against the glyph before it is what a segment face's
    // lines drop; in turn with the other characters it follows each glyph
    // too seldom to be learnt, so a mark without an advance also follows
    // about one glyph in seven (drawn apart, so that a face without such
    // marks gets the lines it always got).
    constexpr double kMarkAfterGlyph = 0.15;
    std::mt19937 markRandom(seed ^ 0x68e31da4u);
    // The points a line may close on are drawn apart too, so that the lines'
    // other characters stay as they were.
    std::mt19937 closeRandom(seed ^ 0x2f6b4a13u);
    std::vector<size_t> marks, closers;
    for (size_t m = 0; m < pieces.pieces.size(); ++m) {
        const std::string &label = pieces.pieces[m].label;
        if (pieces.withoutAdvance.count(label) != 0)
            marks.push_back(m);
        else if (ClosesPhrase(label))
            closers.push_back(m);
    }
    bool markNext = false;
    const auto bearings = [&](const std::string &label) { return BearingsOf(pieces, label); };
    const auto space = [&] {
        return pieces
            .spaces[std::uniform_int_distribution<size_t>(0, pieces.spaces.size() - 1)(random)];
    };
    std::vector<int> pieceHeights;
    for (const RowPiece &p : pieces.pieces) pieceHeights.push_back(p.picture.height);
    const int fallbackWordGap = std::max(3, Median(pieceHeights) / 2);

    for (int n = 0; n < count; ++n) {
        struct Put {
            size_t piece;
            int inkLeft;  // on the line, the baseline at row 0
        };
        std::vector<Put> puts;
        std::string text;
        // Longer lines teach more in each iteration: over three seeds, lines of
        // 6-16 words read a segment face about .015 better than lines of 3-8
        // in the same 400 iterations, 10-24 words no better than 6-16.
        const int words = std::uniform_int_distribution<int>(6, 16)(random);
        const bool closed = !closers.empty() &&
                            std::uniform_real_distribution<double>(0, 1)(closeRandom) < closedShare;
        int right = -1;  // the last ink column so far
        int left = 0;
        // The last glyph of this word with an advance, and its last ink column.
        const RowPiece *anchor = nullptr;
        int anchorRight = 0;
        bool afterMark = false;
        for (int w = 0; w < words; ++w) {
            const bool closing = closed && w == words - 1;
            const int length = std::uniform_int_distribution<int>(1, 7)(random) + closing;
            for (int k = 0; k < length; ++k) {
                const size_t i = closing && k == length - 1
                                     ? closers[std::uniform_int_distribution<size_t>(
                                           0, closers.size() - 1)(closeRandom)]
                                 : markNext ? marks[std::uniform_int_distribution<size_t>(
                                                  0, marks.size() - 1)(markRandom)]
                                            : deck.Draw(random);
                const RowPiece &piece = pieces.pieces[i];
                const bool mark = pieces.withoutAdvance.count(piece.label) != 0;
                // Two marks without an advance would land on one spot: the
                // second begins a word.
                const bool wordStart = k == 0 || (mark && afterMark);
                int x = 0;
                if (!puts.empty()) {
                    const RowPiece &before = pieces.pieces[puts.back().piece];
                    int gap;
                    if (wordStart)
                        gap = pieces.spaces.empty()
                                  ? fallbackWordGap
                                  : std::max(1, static_cast<int>(std::lround(
                                                    bearings(before.label).right + space() +
                                                    bearings(piece.label).left)));
                    else if (afterMark && anchor != nullptr && !mark)
                        // Set from the glyph before the mark, as if it were not there.
                        gap = static_cast<int>(std::lround(bearings(anchor->label).right +
                                                           bearings(piece.label).left)) -
                              (right - anchorRight);
                    else
                        gap = static_cast<int>(
                            std::lround(bearings(before.label).right + bearings(piece.label).left));
                    x = std::max(left + 1, right + 1 + gap);
                }
                if (wordStart && !puts.empty()) text += ' ';
                if (wordStart) anchor = nullptr;
                puts.push_back({i, x});
                text += piece.label;
                left = x;
                right = std::max(right, x + piece.inkRight - piece.inkLeft);
                afterMark = mark;
                markNext =
                    !mark && !marks.empty() &&
                    std::uniform_real_distribution<double>(0, 1)(markRandom) < kMarkAfterGlyph;
                if (!mark) {
                    anchor = &piece;
                    anchorRight = right;
                }
            }
        }
        // Bounds of the drawings, the baseline at row 0.
        int minX = 0, maxX = 0, minY = 0, maxY = 0;
        for (size_t k = 0; k < puts.size(); ++k) {
            const RowPiece &p = pieces.pieces[puts[k].piece];
            const int x0 = puts[k].inkLeft - p.inkLeft;
            const int y0 = p.belowBaseline - p.inkBottom;
            minX = k == 0 ? x0 : std::min(minX, x0);
            maxX = k == 0 ? x0 + p.picture.width - 1 : std::max(maxX, x0 + p.picture.width - 1);
            minY = k == 0 ? y0 : std::min(minY, y0);
            maxY = k == 0 ? y0 + p.picture.height - 1 : std::max(maxY, y0 + p.picture.height - 1);
        }
        LinePicture line;
        line.text = text;
        imaging::GreyPicture &picture = line.picture;
        // One column more: a drawing set a fraction of a pixel to the right.
        picture.width = maxX - minX + 2 + 2 * kLineMargin;
        picture.height = maxY - minY + 1 + 2 * kLineMargin;
        picture.bytes.assign(
            static_cast<size_t>(picture.width) * static_cast<size_t>(picture.height), 255);
        for (const Put &put : puts) {
            const RowPiece &p = pieces.pieces[put.piece];
            const int x0 = put.inkLeft - p.inkLeft - minX + kLineMargin;
            const int y0 = p.belowBaseline - p.inkBottom - minY + kLineMargin;
            // The row showed a character at few fractions of a pixel; screens show it at any,
            // unless they set every glyph at a whole pixel (the draw is made either way, so
            // that the fractions of other lines stay as they were).
            const double fraction = std::uniform_real_distribution<double>(0, 1)(phases);
            const double shift = pieces.wholePixels ? 0.0 : fraction;
            const auto darkness = [&](int c, int r) {
                return c < 0 || c >= p.picture.width ? 0.0 : 255.0 - p.picture.At(c, r);
            };
            for (int r = 0; r < p.picture.height; ++r)
                for (int c = 0; c <= p.picture.width; ++c) {
                    const double ink = (1 - shift) * darkness(c, r) + shift * darkness(c - 1, r);
                    unsigned char &to = picture.bytes[static_cast<size_t>(y0 + r) *
                                                          static_cast<size_t>(picture.width) +
                                                      static_cast<size_t>(x0 + c)];
                    to = std::min(to, static_cast<unsigned char>(std::lround(255 - ink)));
                }
        }
        // The drawings' halo counts as ink: it is one pixel.
        line.inkLeft = kLineMargin;
        line.inkRight = kLineMargin + maxX - minX + 1;
        line.inkTop = kLineMargin;
        line.inkBottom = kLineMargin + maxY - minY;
        lines.push_back(std::move(line));
    }
    return lines;
}

}  // namespace qm::training

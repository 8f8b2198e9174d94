/*
 * Builds the pages of text lines for training, each with a box text that matches its picture.
 * Lines come from kept rows (RowLines) or are set from single glyphs (ComposedLines); both yield
 * black and white pictures with known ink bounds. StackLines cuts each line several times with
 * varying margins and stacks the cuts in columns, and PlaceBeside joins two such pages into one.
 * Pictures count rows from the top but boxes from the bottom, so a change of page height must move
 * the boxes too, which ShiftBoxes does. Random choices come from generators seeded by the caller.
 */
#include "training/line_page.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <random>
#include <sstream>

#include "base/text_convert.h"

namespace qm::training {

namespace {

// Background kept around each copy on the page: Tesseract takes a few pixels
// around a line's box with it, which must look like the line's own background.
constexpr int kCopyBorder = 8;

}  // namespace

// Tries each grey value as the last one of the dark class and keeps the split with the largest
// variance between the classes. The strict comparison keeps the first of equal splits: a picture
// of only 0 and 255 gives 0. An empty or single-valued picture has no split and gives 128.
int OtsuThreshold(const std::vector<unsigned char> &bytes) {
    std::vector<double> histogram(256, 0.0);
    for (unsigned char b : bytes) histogram[b] += 1.0;
    const double total = static_cast<double>(bytes.size());
    double sumAll = 0;
    for (int g = 0; g < 256; ++g) sumAll += g * histogram[static_cast<size_t>(g)];
    double weightLow = 0, sumLow = 0, best = -1;
    int threshold = 128;
    for (int g = 0; g < 256; ++g) {
        weightLow += histogram[static_cast<size_t>(g)];
        sumLow += g * histogram[static_cast<size_t>(g)];
        const double weightHigh = total - weightLow;
        // With one class empty its mean would divide by zero. The weights are whole counts, so
        // comparing them with 0 is exact.
        if (weightLow == 0 || weightHigh == 0) continue;
        const double meanLow = sumLow / weightLow;
        const double meanHigh = (sumAll - sumLow) / weightHigh;
        const double between = weightLow * weightHigh * (meanLow - meanHigh) * (meanLow - meanHigh);
        if (between > best) {
            best = between;
            threshold = g;
        }
    }
    return threshold;
}

// The most common value along the picture's edges.
unsigned char EdgeBackground(const imaging::GreyPicture &p) {
    // Corner pixels count twice, and on a tie the darker value wins because max_element returns
    // the first maximum. The picture must have at least one row and one column.
    std::vector<int> counts(256, 0);
    for (int x = 0; x < p.width; ++x) {
        ++counts[p.At(x, 0)];
        ++counts[p.At(x, p.height - 1)];
    }
    for (int y = 0; y < p.height; ++y) {
        ++counts[p.At(0, y)];
        ++counts[p.At(p.width - 1, y)];
    }
    return static_cast<unsigned char>(std::max_element(counts.begin(), counts.end()) -
                                      counts.begin());
}

CharacterDeck::CharacterDeck(const std::vector<std::string> &labels) {
    for (size_t i = 0; i < labels.size(); ++i) m_byLabel[labels[i]].push_back(i);
}

// Deals each label once per round, then picks one of its drawings at random. With ten drawings of
// A and one of B, both letters still come up equally often. There must be at least one label, or
// the refilled deck is still empty.
size_t CharacterDeck::Draw(std::mt19937 &random) {
    if (m_deck.empty()) {
        // The deck holds pointers into m_byLabel, so the map must not change while cards are left.
        for (const auto &entry : m_byLabel) m_deck.push_back(&entry.second);
        std::shuffle(m_deck.begin(), m_deck.end(), random);
    }
    const std::vector<size_t> &drawings = *m_deck.back();
    m_deck.pop_back();
    return drawings[std::uniform_int_distribution<size_t>(0, drawings.size() - 1)(random)];
}

LinePicture Binarised(const LinePicture &line) {
    LinePicture binarised = line;
    const int threshold = OtsuThreshold(line.picture.bytes);
    // The threshold itself belongs to the dark class, as in OtsuThreshold. Light text on a dark
    // ground keeps its polarity and comes out as 255 on 0.
    for (unsigned char &b : binarised.picture.bytes) b = b <= threshold ? 0 : 255;
    return binarised;
}

// Must run before RowLines to have an effect, since that reads row.picture. Rows without a
// binarisation keep their picture. Afterwards the taken rows have an empty binarised, so
// KeptRowsPage would leave them out.
size_t TakeLabelledBinarisation(std::vector<trainer::KeptRow> &rows) {
    size_t taken = 0;
    for (trainer::KeptRow &row : rows)
        if (!row.binarised.bytes.empty()) {
            row.picture = std::move(row.binarised);
            row.binarised = imaging::GreyPicture();
            ++taken;
        }
    return taken;
}

std::vector<LinePicture> RowLines(const std::vector<trainer::KeptRow> &rows) {
    std::vector<LinePicture> lines;
    for (const trainer::KeptRow &row : rows) {
        const imaging::GreyPicture &p = row.picture;
        // The ink is taken to lie kLineMargin inside every edge, so a picture no larger than two
        // margins has no ink area left. One column more gives inkLeft equal to inkRight, as the
        // bounds are inclusive.
        if (p.width <= 2 * kLineMargin || p.height <= 2 * kLineMargin || row.text.empty()) continue;
        LinePicture line;
        line.text = row.text;
        line.picture = p;
        line.inkLeft = kLineMargin;
        line.inkTop = kLineMargin;
        line.inkRight = p.width - 1 - kLineMargin;
        line.inkBottom = p.height - 1 - kLineMargin;
        // A picture that is already pure 0 and 255 passes through unchanged.
        lines.push_back(Binarised(line));
    }
    return lines;
}

int ComposedLineCount(const std::vector<TrainGlyph> &glyphs, int least) {
    constexpr int kGlyphsPerLine = 16;
    // Rounds three sixteenths of the glyph count up: 100 glyphs give (300 + 15) / 16 = 19 lines.
    // ComposedLines sets 2 to 4 words of 1 to 7 glyphs, 12 glyphs a line on average, so that makes
    // about 228 draws.
    return std::max(least,
                    static_cast<int>(3 * glyphs.size() + kGlyphsPerLine - 1) / kGlyphsPerLine);
}

std::vector<LinePicture> ComposedLines(const std::vector<TrainGlyph> &glyphs, int count,
                                       uint32_t seed) {
    std::vector<LinePicture> lines;
    if (glyphs.empty()) return lines;
    std::vector<int32_t> heights;
    for (const TrainGlyph &g : glyphs) heights.push_back(g.height);
    std::nth_element(heights.begin(),
                     heights.begin() + static_cast<std::ptrdiff_t>(heights.size() / 2),
                     heights.end());
    // The upper median, so a few very tall or flat glyphs do not set the spacing. A usual height
    // of 20 gives a glyph gap of 3 and a word gap of 10.
    const int usual = heights[heights.size() / 2];
    const int glyphGap = std::max(1, (usual + 4) / 8);
    const int wordGap = std::max(3, usual / 2);

    // One generator serves every draw below, so adding or reordering a draw changes all the lines
    // after it for the same seed.
    std::mt19937 random(seed);
    std::vector<std::string> labels;
    for (const TrainGlyph &g : glyphs) labels.push_back(g.label);
    // The labels stand in the order of glyphs, so an index drawn from the deck is also an index
    // into glyphs.
    CharacterDeck deck(labels);
    for (int n = 0; n < count; ++n) {
        // Words of glyphs: (index, x) on a line whose baseline is row 0.
        struct Put {
            size_t glyph;
            int x;
        };
        std::vector<Put> puts;
        std::string text;
        const int words = std::uniform_int_distribution<int>(2, 4)(random);
        int x = 0;
        for (int w = 0; w < words; ++w) {
            // The word gap replaces the glyph gap here, since the first glyph of a word adds none.
            if (w > 0) {
                x += wordGap;
                text += ' ';
            }
            const int length = std::uniform_int_distribution<int>(1, 7)(random);
            for (int k = 0; k < length; ++k) {
                const size_t g = deck.Draw(random);
                if (k > 0) x += glyphGap;
                puts.push_back({g, x});
                x += glyphs[g].width;
                text += base::AnsiToUtf8(glyphs[g].label);
            }
        }
        // Rows count downwards from the baseline, so a descender has a positive bottom. A glyph
        // without a place stands on the baseline.
        const auto bottomOf = [&](const TrainGlyph &g) { return g.place ? g.place->bottom : 0; };
        int high = 0, low = 0;  // rows relative to the baseline
        for (const Put &p : puts) {
            const TrainGlyph &g = glyphs[p.glyph];
            // A glyph 20 high with bottom 0 starts at row -19, and one 18 high with bottom 5 at
            // row -12. Together they give high -19 and low 5, that is 25 ink rows, and the second
            // glyph's top lies 7 rows below the first's.
            high = std::min(high, bottomOf(g) - g.height + 1);
            low = std::max(low, bottomOf(g));
        }
        LinePicture line;
        line.text = text;
        line.inkLeft = kLineMargin;
        line.inkTop = kLineMargin;
        line.inkRight = kLineMargin + x - 1;
        line.inkBottom = kLineMargin + low - high;
        imaging::GreyPicture &picture = line.picture;
        picture.width = x + 2 * kLineMargin;
        picture.height = low - high + 1 + 2 * kLineMargin;
        picture.bytes.assign(
            static_cast<size_t>(picture.width) * static_cast<size_t>(picture.height), 255);
        for (const Put &p : puts) {
            const TrainGlyph &g = glyphs[p.glyph];
            const int top = kLineMargin + (bottomOf(g) - g.height + 1 - high);
            for (int r = 0; r < g.height; ++r)
                for (int c = 0; c < g.width; ++c)
                    if (g.pixels[static_cast<size_t>(r) * static_cast<size_t>(g.width) +
                                 static_cast<size_t>(c)] == 1)
                        picture.bytes[static_cast<size_t>(top + r) *
                                          static_cast<size_t>(picture.width) +
                                      static_cast<size_t>(kLineMargin + p.x + c)] = 0;
        }
        lines.push_back(std::move(line));
    }
    return lines;
}

LinePage StackLines(const std::vector<LinePicture> &lines, int copies, uint32_t seed,
                    int columnHeight) {
    struct Copy {
        const LinePicture *line;
        int left, top, right, bottom;  // the cut, inclusive, in the line's picture
        unsigned char background;
    };
    std::mt19937 random(seed);
    const auto between = [&](int low, int high) {
        return std::uniform_int_distribution<int>(low, high)(random);
    };
    std::vector<Copy> cut;
    int columnWidth = 0;
    for (const LinePicture &line : lines) {
        const imaging::GreyPicture &p = line.picture;
        const unsigned char background = EdgeBackground(p);
        // The draws sit in a braced list, which C++ evaluates from left to right; as arguments in
        // parentheses their order would be unspecified and a seed could give other cuts. Each cut
        // is clamped to the picture, so a narrow margin limits how far it can vary.
        for (int k = 0; k < copies; ++k) {
            // Tesseract frames a row from its ascender line, which a row of
            // Han characters or capitals has at its ink's top: no margin above
            // must be among the cuts.
            Copy c{&line,
                   std::max(0, line.inkLeft - between(1, 8)),
                   std::max(0, line.inkTop - between(0, 8)),
                   std::min(p.width - 1, line.inkRight + between(1, 8)),
                   std::min(p.height - 1, line.inkBottom + between(1, 12)),
                   background};
            // All columns share the width of the widest copy, which has to be known before any
            // copy is placed.
            columnWidth = std::max(columnWidth, c.right - c.left + 1 + 2 * kCopyBorder);
            cut.push_back(c);
        }
    }
    LinePage page;
    // The empty page keeps lines at 0, which PlaceBeside takes as nothing to join.
    if (cut.empty()) return page;
    // Copies go down a column and on into the next one beside it.
    struct Place {
        int x, y;
    };
    std::vector<Place> places;
    int x = 0;
    int y = 0;
    int height = 0;
    for (const Copy &c : cut) {
        const int h = c.bottom - c.top + 1 + 2 * kCopyBorder;
        // The test for y > 0 lets a copy taller than columnHeight stand alone in a column instead
        // of leaving an empty one before it. With columnHeight 100 and copies 40 high, the third
        // would end at 120 and opens the next column.
        if (y > 0 && y + h > columnHeight) {
            x += columnWidth;
            y = 0;
        }
        places.push_back({x, y});
        y += h;
        height = std::max(height, y);
    }
    const int width = x + columnWidth;
    page.picture.width = width;
    page.picture.height = height;
    page.picture.bytes.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 255);
    for (size_t i = 0; i < cut.size(); ++i) {
        const Copy &c = cut[i];
        const int w = c.right - c.left + 1;
        const int h = c.bottom - c.top + 1;
        // The border gets the line's own background along with the copy's area; the rest of the
        // page stays 255.
        for (int r = 0; r < h + 2 * kCopyBorder; ++r)
            std::fill_n(page.picture.bytes.begin() +
                            static_cast<std::ptrdiff_t>(static_cast<size_t>(places[i].y + r) *
                                                            static_cast<size_t>(width) +
                                                        static_cast<size_t>(places[i].x)),
                        w + 2 * kCopyBorder, c.background);
        const int x0 = places[i].x + kCopyBorder;
        const int y0 = places[i].y + kCopyBorder;
        for (int r = 0; r < h; ++r)
            for (int col = 0; col < w; ++col)
                page.picture.bytes[static_cast<size_t>(y0 + r) * static_cast<size_t>(width) +
                                   static_cast<size_t>(x0 + col)] =
                    c.line->picture.At(c.left + col, c.top + r);
        // Box files count rows from the page's bottom.
        const int bottom = height - (y0 + h);
        // With height 100, y0 8 and h 20 the box runs from bottom 72 to top 92.
        const int top = height - y0;
        page.boxText += "WordStr " + std::to_string(x0) + " " + std::to_string(bottom) + " " +
                        std::to_string(x0 + w) + " " + std::to_string(top) + " 0 #" + c.line->text +
                        "\n";
        // The row-end mark is a box one column wide just right of the line, and must follow its
        // WordStr entry.
        page.boxText += "\t " + std::to_string(x0 + w) + " " + std::to_string(bottom) + " " +
                        std::to_string(x0 + w + 1) + " " + std::to_string(top) + " 0\n";
        ++page.lines;
    }
    return page;
}

std::string ShiftBoxes(const std::string &boxText, int rows, int columns) {
    std::istringstream in(boxText);
    std::string line;
    std::string out;
    while (std::getline(in, line)) {
        // "LABEL left bottom right top page[ #text]": the label may be a tab.
        const size_t labelEnd = line.find(' ', line[0] == '\t' ? 1 : 0);
        int left = 0, bottom = 0, right = 0, top = 0, pageNumber = 0, used = 0;
        // The count of 5 leaves out %n, which stores how far the numbers reached. Lines that do
        // not parse, empty ones included, are passed on unshifted.
        if (labelEnd == std::string::npos ||
            std::sscanf(line.c_str() + labelEnd, " %d %d %d %d %d%n", &left, &bottom, &right, &top,
                        &pageNumber, &used) != 5) {
            out += line + "\n";
            continue;
        }
        // Whatever follows the page number is kept as it was: shifted by 10 rows and 100 columns,
        // "WordStr 8 72 50 92 0 #ab" becomes "WordStr 108 82 150 102 0 #ab".
        out += line.substr(0, labelEnd) + " " + std::to_string(left + columns) + " " +
               std::to_string(bottom + rows) + " " + std::to_string(right + columns) + " " +
               std::to_string(top + rows) + " " + std::to_string(pageNumber) +
               line.substr(labelEnd + static_cast<size_t>(used)) + "\n";
    }
    return out;
}

// Pages of 300x200 and 250x120 give one of 550x200. The right page's boxes move 300 columns, and
// 80 rows up because its picture ends 80 rows above the new bottom.
LinePage PlaceBeside(const LinePage &left, const LinePage &right) {
    if (right.lines == 0) return left;
    if (left.lines == 0) return right;
    LinePage both;
    both.picture.width = left.picture.width + right.picture.width;
    both.picture.height = std::max(left.picture.height, right.picture.height);
    both.picture.bytes.assign(
        static_cast<size_t>(both.picture.width) * static_cast<size_t>(both.picture.height), 255);
    int x = 0;
    for (const LinePage *part : {&left, &right}) {
        for (int r = 0; r < part->picture.height; ++r)
            std::copy_n(
                part->picture.bytes.begin() + static_cast<std::ptrdiff_t>(r) * part->picture.width,
                part->picture.width,
                both.picture.bytes.begin() + static_cast<std::ptrdiff_t>(r) * both.picture.width +
                    x);
        // Both hang from the top; box rows count from the bottom.
        both.boxText += ShiftBoxes(part->boxText, both.picture.height - part->picture.height, x);
        // Advanced only after the boxes are shifted, as x is the column offset for both the pixels
        // and the boxes of the current part.
        x += part->picture.width;
    }
    both.lines = left.lines + right.lines;
    return both;
}

}  // namespace qm::training

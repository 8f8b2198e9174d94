// The page Tesseract is given: the ink rows it finds, the rows moved apart, and
// positions on the page mapped back to the mask.
#include "paper.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

constexpr int kWidth = 12;

// A mask of kWidth columns with inked line ranges [top, bottom), each over a few columns.
std::vector<unsigned char> Mask(int height, const std::vector<std::pair<int, int>> &inked) {
    std::vector<unsigned char> mask(static_cast<size_t>(kWidth) * height, 0);
    int column = 0;
    for (const auto &range : inked) {
        for (int y = range.first; y < range.second; ++y)
            for (int x = column; x < column + 3; ++x)
                mask[static_cast<size_t>(y) * kWidth + x] = 0xFF;
        column = (column + 3) % (kWidth - 2);
    }
    return mask;
}

std::string Rows(const lexicore::InkRows &found) {
    std::string text;
    for (const auto &row : found.rows)
        text += "[" + std::to_string(row.top) + "," + std::to_string(row.bottom) + ")";
    return text;
}

// The paper's line y as it would hold mask line maskY: glyphs dark, margins light.
bool HoldsMaskLine(const lexicore::Paper &paper, int paperY, const std::vector<unsigned char> &mask,
                   int maskY, int margin) {
    for (int x = 0; x < paper.Width(); ++x) {
        const int mx = x - margin;
        const bool ink = mx >= 0 && mx < kWidth && maskY >= 0 &&
                         mask[static_cast<size_t>(maskY) * kWidth + mx] == 0xFF;
        if (paper.Pixels()[static_cast<size_t>(paperY) * paper.Width() + x] != (ink ? 0 : 255))
            return false;
    }
    return true;
}

// A mask of inked line ranges and the page it should give.
struct PageCase {
    const char *what;
    int height;
    std::vector<std::pair<int, int>> inked;
    bool spread;
    int addedLines;
};

bool IsBlank(const lexicore::Paper &paper, int paperY) {
    const auto line = paper.Pixels().begin() + static_cast<std::ptrdiff_t>(paperY) * paper.Width();
    return std::all_of(line, line + paper.Width(), [](unsigned char v) { return v == 255; });
}

}  // namespace

TEST(InkRows, RowsAreRunsOfInkedLinesWithTheirSmallPiecesJoined) {
    struct Case {
        const char *what;
        int height;
        std::vector<std::pair<int, int>> inked;
        const char *rows;
    };
    const Case cases[] = {
        {"empty", 10, {}, ""},
        {"one row", 30, {{5, 20}}, "[5,20)"},
        {"two rows", 40, {{2, 14}, {20, 32}}, "[2,14)[20,32)"},
        {"three rows, one lower", 60, {{2, 14}, {20, 28}, {40, 52}}, "[2,14)[20,28)[40,52)"},
        // The halves of a row of segment glyphs, a line apart, among whole rows.
        {"halves a line apart", 60, {{2, 8}, {9, 15}, {24, 36}, {44, 56}}, "[2,15)[24,36)[44,56)"},
        // Whole rows set that close (small Chinese text with little leading).
        {"whole rows a line apart", 60, {{2, 14}, {15, 27}, {29, 41}}, "[2,14)[15,27)[29,41)"},
        // Points under a row that ends higher (a row of "." and ","): nearer the row above.
        {"points nearer the row above", 60, {{2, 14}, {17, 19}, {30, 42}}, "[2,19)[30,42)"},
        {"points nearer the row below", 60, {{2, 14}, {24, 26}, {29, 41}}, "[2,14)[24,41)"},
        // An accent line above the first row, a point line under the last.
        {"marks at the ends", 60, {{1, 3}, {6, 18}, {26, 38}, {42, 44}}, "[1,18)[26,44)"},
        {"a row and its points alone", 30, {{2, 14}, {20, 22}}, "[2,22)"},
    };
    for (const Case &c : cases) {
        const std::vector<unsigned char> mask = Mask(c.height, c.inked);
        EXPECT_EQ(Rows(lexicore::FindInkRows(mask.data(), kWidth, c.height)), c.rows) << c.what;
    }
}

// Rows set without leading touch: the run of inked lines holding them is cut
// at the pitch its ink per line repeats at, and a run that repeats only within
// its glyphs (a segment row's bars, twice at half its height) stays whole.
TEST(InkRows, TouchingRowsAreCutAtThePitchTheirInkRepeatsAt) {
    constexpr int width = 40;
    // Ink per line: a row of 12 lines with bars across, as small Chinese text draws them.
    const std::vector<int> textRow = {4, 30, 12, 12, 30, 12, 12, 30, 12, 20, 30, 6};
    // Another row drawn otherwise at the same pitch: rows of both in turn repeat best at twice it.
    const std::vector<int> otherRow = {4, 30, 12, 30, 12, 12, 30, 12, 12, 20, 30, 6};
    // A segment row of 25 lines: bars at its top, middle and bottom, stems between.
    std::vector<int> segmentRow(25, 6);
    for (int y : {0, 1, 2, 11, 12, 13, 22, 23, 24}) segmentRow[static_cast<size_t>(y)] = 30;
    const auto page = [](std::initializer_list<std::pair<const std::vector<int> *, int>> parts) {
        std::vector<int> counts;  // each part: a row, then that many blank lines
        for (const auto &part : parts) {
            counts.insert(counts.end(), part.first->begin(), part.first->end());
            counts.insert(counts.end(), static_cast<size_t>(part.second), 0);
        }
        return counts;
    };
    struct Case {
        const char *what;
        std::vector<int> counts;
        const char *rows;
    };
    const Case cases[] = {
        {"five rows touching",
         page({{&textRow, 0}, {&textRow, 0}, {&textRow, 0}, {&textRow, 0}, {&textRow, 0}}),
         "[0,12)[12,24)[24,36)[36,48)[48,60)"},
        {"two touching among rows apart",
         page({{&textRow, 4}, {&textRow, 0}, {&textRow, 4}, {&textRow, 4}, {&textRow, 0}}),
         "[0,12)[16,28)[28,40)[44,56)[60,72)"},
        {"two drawings in turn",
         page({{&textRow, 0}, {&otherRow, 0}, {&textRow, 0}, {&otherRow, 0}, {&textRow, 0}}),
         "[0,12)[12,24)[24,36)[36,48)[48,60)"},
        {"two rows touching alone", page({{&textRow, 0}, {&textRow, 0}}), "[0,24)"},
        {"a segment row", page({{&segmentRow, 0}}), "[0,25)"},
        {"segment rows apart", page({{&segmentRow, 8}, {&segmentRow, 8}, {&segmentRow, 0}}),
         "[0,25)[33,58)[66,91)"},
    };
    for (const Case &c : cases) {
        const int height = static_cast<int>(c.counts.size());
        std::vector<unsigned char> mask(static_cast<size_t>(width) * height, 0);
        for (int y = 0; y < height; ++y)
            std::fill_n(mask.begin() + static_cast<std::ptrdiff_t>(y) * width,
                        c.counts[static_cast<size_t>(y)], 0xFF);
        EXPECT_EQ(Rows(lexicore::FindInkRows(mask.data(), width, height)), c.rows) << c.what;
    }
}

TEST(Paper, EveryMaskLineLiesOnceOnThePaperAndMapsBack) {
    const PageCase cases[] = {
        {"not spread", 40, {{2, 14}, {20, 32}}, false, 0},
        {"one row", 30, {{5, 20}}, true, 0},
        {"two rows", 40, {{2, 14}, {20, 32}}, true, 12},
        // Each gap grows by the taller of its two rows.
        {"three rows", 60, {{2, 14}, {20, 28}, {40, 56}}, true, 12 + 16},
        {"halves stay together", 60, {{2, 8}, {9, 15}, {24, 36}, {44, 56}}, true, 13 + 12},
    };
    const int margin = 10;
    for (const PageCase &c : cases) {
        const std::vector<unsigned char> mask = Mask(c.height, c.inked);
        const lexicore::Paper paper(mask.data(), kWidth, c.height, margin, c.spread);
        ASSERT_EQ(paper.Width(), kWidth + 2 * margin) << c.what;
        ASSERT_EQ(paper.Height(), c.height + c.addedLines + 2 * margin) << c.what;
        // Mask line y is shown by exactly one paper line, which maps back to y; the
        // other lines are blank paper.
        std::vector<int> shown(static_cast<size_t>(c.height), 0);
        int lastMaskY = -margin - 1;
        for (int py = 0; py < paper.Height(); ++py) {
            const int my = paper.MaskY(py);
            EXPECT_GE(my, lastMaskY) << c.what << ", paper line " << py;
            lastMaskY = my;
            if (my >= 0 && my < c.height && HoldsMaskLine(paper, py, mask, my, margin) &&
                (py == 0 || paper.MaskY(py - 1) != my))
                ++shown[static_cast<size_t>(my)];
            else
                EXPECT_TRUE(IsBlank(paper, py)) << c.what << ", paper line " << py;
        }
        for (int y = 0; y < c.height; ++y)
            EXPECT_EQ(shown[static_cast<size_t>(y)], 1) << c.what << ", mask line " << y;
        EXPECT_EQ(paper.MaskX(margin + 3), 3);
    }
}

TEST(Paper, TheSecondRowLiesBelowTheAddedPaper) {
    const std::vector<unsigned char> mask = Mask(40, {{2, 14}, {20, 32}});
    const lexicore::Paper paper(mask.data(), kWidth, 40, 10, true);
    // The gap [14, 20) is cut at 17: lines from 17 on move down by the taller row, 12.
    EXPECT_EQ(paper.MaskY(10 + 16), 16);
    EXPECT_EQ(paper.MaskY(10 + 17), 17);  // the first added line counts as line 17
    EXPECT_EQ(paper.MaskY(10 + 17 + 11), 17);
    EXPECT_EQ(paper.MaskY(10 + 17 + 12), 17);
    EXPECT_EQ(paper.MaskY(10 + 20 + 12), 20);
    EXPECT_EQ(paper.MaskY(10 + 40 + 12 + 5), 45);  // in the margin below
    EXPECT_EQ(paper.MaskY(3), -7);                 // in the margin above
}

TEST(Paper, APageTooTallToSpreadIsLeftAsItIs) {
    // Tesseract takes pages of up to 32768 lines: 1300 rows of 12 lines, 12 apart, would
    // need 1299 x 12 more.
    std::vector<std::pair<int, int>> inked;
    for (int r = 0; r < 1300; ++r) inked.emplace_back(r * 24, r * 24 + 12);
    const int height = 1300 * 24;
    ASSERT_LT(height + 20, 1 << 15);
    const std::vector<unsigned char> mask = Mask(height, inked);
    const lexicore::Paper paper(mask.data(), kWidth, height, 10, true);
    EXPECT_EQ(paper.Height(), height + 20);
    EXPECT_EQ(paper.MaskY(10 + 5000), 5000);
}

// A light screen binarised as it comes has its paper at 0xFF and its text at 0, which
// Tesseract reads as light text on dark. Once its rows move it is given dark on light,
// added lines and all; left as it is, it stays as it came.
TEST(Paper, ALightScreenAsItComesIsGivenDarkOnLightOnceItsRowsMove) {
    struct Case : PageCase {
        bool textDark;
    };
    const Case cases[] = {
        {{"moved", 40, {{2, 14}, {20, 32}}, true, 12}, true},
        {{"not spread", 40, {{2, 14}, {20, 32}}, false, 0}, false},
        {{"one row", 30, {{5, 20}}, true, 0}, false},
    };
    const int margin = 10;
    for (const Case &c : cases) {
        std::vector<unsigned char> mask = Mask(c.height, c.inked);
        for (unsigned char &v : mask) v = v == 0xFF ? 0 : 0xFF;
        const lexicore::InkRows found = lexicore::FindInkRows(mask.data(), kWidth, c.height);
        EXPECT_EQ(found.ink, 0) << c.what;
        const lexicore::Paper paper(mask.data(), kWidth, c.height, margin, c.spread);
        ASSERT_EQ(paper.Height(), c.height + c.addedLines + 2 * margin) << c.what;
        for (int py = 0; py < paper.Height(); ++py) {
            const int my = paper.MaskY(py);
            const bool added = c.addedLines > 0 && py >= margin + 17 && py < margin + 17 + 12;
            for (int x = 0; x < paper.Width(); ++x) {
                const int mx = x - margin;
                int expected = 255;
                if (mx >= 0 && mx < kWidth && my >= 0 && my < c.height && !added) {
                    const bool text = mask[static_cast<size_t>(my) * kWidth + mx] == 0;
                    expected = text == c.textDark ? 0 : 255;
                }
                ASSERT_EQ(paper.Pixels()[static_cast<size_t>(py) * paper.Width() + x], expected)
                    << c.what << ", paper line " << py << ", column " << x;
            }
        }
    }
}

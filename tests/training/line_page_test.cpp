// Line pictures for the LSTM chain: kept rows, composed lines, random cuts.
#include "training/line_page.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <sstream>

using namespace qm;
using namespace qm::training;

namespace {

// A row picture as kept: dark ink (a bar of 3 x 2) inside the margin, grey background.
trainer::KeptRow Row(const std::string &text) {
    trainer::KeptRow row;
    row.text = text;
    imaging::GreyPicture &p = row.picture;
    p.width = 2 * kLineMargin + 3;
    p.height = 2 * kLineMargin + 2;
    p.bytes.assign(static_cast<size_t>(p.width * p.height), 200);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            p.bytes[static_cast<size_t>((kLineMargin + y) * p.width + kLineMargin + x)] = 40;
    return row;
}

struct Box {
    std::string label;
    int left, bottom, right, top;
    std::string text;
};

std::vector<Box> Boxes(const std::string &boxText) {
    std::vector<Box> boxes;
    std::istringstream in(boxText);
    std::string line;
    while (std::getline(in, line)) {
        Box b;
        std::istringstream fields(line[0] == '\t' ? line.substr(1) : line);
        if (line[0] == '\t')
            b.label = "\t";
        else
            fields >> b.label;
        int page = -1;
        fields >> b.left >> b.bottom >> b.right >> b.top >> page;
        const size_t hash = line.find(" #");
        if (hash != std::string::npos) b.text = line.substr(hash + 2);
        boxes.push_back(b);
    }
    return boxes;
}

}  // namespace

TEST(RowLines, EachRowAsItLookedAndBinarised) {
    const std::vector<LinePicture> lines = RowLines({Row("ab c"), Row("")});
    ASSERT_EQ(lines.size(), 2u);  // a row without text is no line
    EXPECT_EQ(lines[0].picture.bytes, Row("ab c").picture.bytes);
    for (const LinePicture &line : lines) {
        EXPECT_EQ(line.text, "ab c");
        EXPECT_EQ(line.inkLeft, kLineMargin);
        EXPECT_EQ(line.inkBottom, kLineMargin + 1);
    }
    EXPECT_EQ(lines[1].picture.At(kLineMargin, kLineMargin), 0);
    EXPECT_EQ(lines[1].picture.At(0, 0), 255);
}

TEST(StackLines, CutsEveryCopyAroundItsInkAndBoxesItWithItsText) {
    const std::vector<LinePicture> lines = RowLines({Row("ab c")});
    const LinePage page = StackLines(lines, 8, 7u);
    EXPECT_EQ(page.lines, 16);
    const std::vector<Box> boxes = Boxes(page.boxText);
    ASSERT_EQ(boxes.size(), 32u);
    for (size_t i = 0; i < boxes.size(); i += 2) {
        const Box &word = boxes[i];
        EXPECT_EQ(word.label, "WordStr");
        EXPECT_EQ(word.text, "ab c");
        EXPECT_EQ(boxes[i + 1].label, "\t");
        // The ink (3 x 2) with 1-8 columns beside it and 2-8 rows above, 3-12 below.
        const int width = word.right - word.left;
        const int height = word.top - word.bottom;
        EXPECT_GE(width, 3 + 2);
        EXPECT_LE(width, 3 + 16);
        EXPECT_GE(height, 2 + 5);
        EXPECT_LE(height, 2 + 20);
        EXPECT_GE(word.bottom, 0);
        EXPECT_LE(word.top, page.picture.height);
        // Around the box, the line's own background: Tesseract takes some of it along.
        const int top = page.picture.height - word.top;
        // (first the 8 copies as it looked, then the 8 binarised ones)
        EXPECT_EQ(page.picture.At(word.left - 4, top - 4), i < 16 ? 200 : 255);
    }
}

TEST(ComposedLines, GlyphsStandOnTheirPlacesAlongOneBaseline) {
    TrainGlyph tall{"A", 2, 4, std::vector<unsigned char>(8, 1), trainer::RowPlace{-3, 0}};
    TrainGlyph dot{".", 1, 1, {1}, trainer::RowPlace{0, 0}};
    TrainGlyph tail{"g", 2, 4, std::vector<unsigned char>(8, 1), trainer::RowPlace{-2, 1}};
    TrainGlyph unplaced{"x", 2, 2, std::vector<unsigned char>(4, 1), std::nullopt};
    const std::vector<LinePicture> lines = ComposedLines({tall, dot, tail, unplaced}, 30, 5u);
    ASSERT_EQ(lines.size(), 30u);
    const auto runs = [](const LinePicture &line, int y) {
        int count = 0;
        for (int x = 0; x < line.picture.width; ++x)
            count += line.picture.At(x, y) == 0 && (x == 0 || line.picture.At(x - 1, y) != 0);
        return count;
    };
    for (const LinePicture &line : lines) {
        int glyphs = 0;
        int tails = 0;
        for (const char c : line.text) {
            glyphs += c != ' ';
            tails += c == 'g';
        }
        // From the highest top (A: 3 above the baseline, g 2, x 1) to g's tail (1 below).
        int high = 0;
        for (const char c : line.text)
            high = std::max(high, c == 'A' ? 3 : c == 'g' ? 2 : c == 'x' ? 1 : 0);
        ASSERT_EQ(line.inkBottom - line.inkTop, high + (tails > 0 ? 1 : 0)) << line.text;
        const int baseline = line.inkTop + high;
        // Every glyph reaches the baseline; only g goes below it.
        EXPECT_EQ(runs(line, baseline), glyphs) << line.text;
        EXPECT_EQ(runs(line, baseline + 1), tails) << line.text;
        EXPECT_EQ(runs(line, baseline + 2), 0) << line.text;
    }
}

TEST(ComposedLines, EveryCharacterAsOftenWhateverItsNumberOfDrawings) {
    std::vector<TrainGlyph> glyphs;
    for (int i = 0; i < 5; ++i)
        glyphs.push_back({"a", 2, 2, std::vector<unsigned char>(4, 1), std::nullopt});
    glyphs.push_back({".", 1, 1, {1}, std::nullopt});
    int a = 0;
    int dots = 0;
    for (const LinePicture &line : ComposedLines(glyphs, 40, 9u)) {
        for (const char c : line.text) {
            a += c == 'a';
            dots += c == '.';
        }
    }
    EXPECT_GT(dots, 40);
    EXPECT_LE(std::abs(a - dots), 1) << a << " a, " << dots << " dots";
}

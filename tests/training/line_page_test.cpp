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

// What a box encloses on its page (box rows count from the bottom).
std::vector<unsigned char> Inside(const LinePage &page, const Box &b) {
    std::vector<unsigned char> pixels;
    for (int y = page.picture.height - b.top; y < page.picture.height - b.bottom; ++y)
        for (int x = b.left; x < b.right; ++x) pixels.push_back(page.picture.At(x, y));
    return pixels;
}

// Every box of `moved` encloses what the same box of `from` did, in order.
void ExpectSameBoxes(const LinePage &from, const LinePage &moved, size_t first = 0) {
    const std::vector<Box> a = Boxes(from.boxText);
    const std::vector<Box> b = Boxes(moved.boxText);
    ASSERT_GE(b.size(), first + a.size());
    for (size_t i = 0; i < a.size(); ++i) {
        const Box &m = b[first + i];
        EXPECT_EQ(m.label, a[i].label) << i;
        EXPECT_EQ(m.text, a[i].text) << i;
        EXPECT_GE(m.left, 0) << i;
        EXPECT_GE(m.bottom, 0) << i;
        EXPECT_LE(m.right, moved.picture.width) << i;
        EXPECT_LE(m.top, moved.picture.height) << i;
        if (m.label == "WordStr") {
            EXPECT_EQ(Inside(moved, m), Inside(from, a[i])) << i;
        }
    }
}

}  // namespace

TEST(RowLines, EachRowBinarised) {
    const std::vector<LinePicture> lines = RowLines({Row("ab c"), Row("")});
    ASSERT_EQ(lines.size(), 1u);  // a row without text is no line
    const LinePicture &line = lines[0];
    EXPECT_EQ(line.text, "ab c");
    EXPECT_EQ(line.inkLeft, kLineMargin);
    EXPECT_EQ(line.inkBottom, kLineMargin + 1);
    EXPECT_EQ(line.picture.At(kLineMargin, kLineMargin), 0);
    EXPECT_EQ(line.picture.At(0, 0), 255);
}

// A row labelled under a threshold of its own is learnt as that threshold cut
// it, not as Otsu's cut of its grey; a row kept without one is cut at Otsu's.
TEST(RowLines, TakeTheBinarisationTheRowWasLabelledUnder) {
    trainer::KeptRow labelled = Row("ab c");
    // A faint halo beside the bar, which Otsu's threshold leaves out.
    labelled.picture
        .bytes[static_cast<size_t>(kLineMargin * labelled.picture.width + kLineMargin + 3)] = 170;
    labelled.binarised = labelled.picture;
    for (unsigned char &b : labelled.binarised.bytes) b = b < 180 ? 0 : 255;
    const trainer::KeptRow plain = labelled;
    std::vector<trainer::KeptRow> rows = {labelled, Row("de")};

    EXPECT_EQ(TakeLabelledBinarisation(rows), 1u);
    EXPECT_TRUE(rows[0].binarised.bytes.empty());
    const std::vector<LinePicture> lines = RowLines(rows);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].picture.bytes, plain.binarised.bytes);
    EXPECT_EQ(lines[0].picture.At(kLineMargin + 3, kLineMargin), 0);
    EXPECT_EQ(RowLines({plain})[0].picture.At(kLineMargin + 3, kLineMargin), 255);
    EXPECT_EQ(lines[1].picture.bytes, RowLines({Row("de")})[0].picture.bytes);
}

TEST(StackLines, CutsEveryCopyAroundItsInkAndBoxesItWithItsText) {
    // The row grey (as a spliced line is) and binarised.
    const std::vector<LinePicture> binarised = RowLines({Row("ab c")});
    ASSERT_EQ(binarised.size(), 1u);
    LinePicture grey = binarised[0];
    grey.picture = Row("ab c").picture;
    const std::vector<LinePicture> lines = {grey, binarised[0]};
    const LinePage page = StackLines(lines, 8, 7u);
    EXPECT_EQ(page.lines, 16);
    const std::vector<Box> boxes = Boxes(page.boxText);
    ASSERT_EQ(boxes.size(), 32u);
    for (size_t i = 0; i < boxes.size(); i += 2) {
        const Box &word = boxes[i];
        EXPECT_EQ(word.label, "WordStr");
        EXPECT_EQ(word.text, "ab c");
        EXPECT_EQ(boxes[i + 1].label, "\t");
        // The ink (3 x 2) with 1-8 columns beside it and 0-8 rows above, 1-12 below.
        const int width = word.right - word.left;
        const int height = word.top - word.bottom;
        EXPECT_GE(width, 3 + 2);
        EXPECT_LE(width, 3 + 16);
        EXPECT_GE(height, 2 + 1);
        EXPECT_LE(height, 2 + 20);
        EXPECT_GE(word.bottom, 0);
        EXPECT_LE(word.top, page.picture.height);
        // Around the box, the line's own background: Tesseract takes some of it along.
        const int top = page.picture.height - word.top;
        // (first the 8 grey copies, then the 8 binarised ones)
        EXPECT_EQ(page.picture.At(word.left - 4, top - 4), i < 16 ? 200 : 255);
    }
}

// Tesseract takes no picture above 32767 pixels a side: many lines go on in
// columns, each copy cut as it would have been in one column.
TEST(StackLines, ManyLinesGoOnInColumnsBesideEachOther) {
    const std::vector<LinePicture> lines = RowLines({Row("ab c"), Row("de"), Row("f")});
    const LinePage one = StackLines(lines, 8, 7u, 1 << 30);
    const LinePage columns = StackLines(lines, 8, 7u, 100);
    EXPECT_EQ(columns.lines, 24);
    EXPECT_LE(columns.picture.height, 100);
    EXPECT_GT(one.picture.height, 100);
    EXPECT_GT(columns.picture.width, one.picture.width);
    ExpectSameBoxes(one, columns);
    EXPECT_EQ(Boxes(columns.boxText).size(), Boxes(one.boxText).size());
}

TEST(PlaceBeside, KeepsWhatEachBoxEnclosed) {
    const LinePage tall = StackLines(RowLines({Row("ab c")}), 8, 1u);
    const LinePage low = StackLines(RowLines({Row("de")}), 1, 2u);
    for (const bool tallFirst : {true, false}) {
        const LinePage &left = tallFirst ? tall : low;
        const LinePage &right = tallFirst ? low : tall;
        const LinePage both = PlaceBeside(left, right);
        EXPECT_EQ(both.lines, 9);
        EXPECT_EQ(both.picture.height, tall.picture.height);
        EXPECT_EQ(both.picture.width, tall.picture.width + low.picture.width);
        ExpectSameBoxes(left, both);
        ExpectSameBoxes(right, both, Boxes(left.boxText).size());
    }
    const LinePage alone = PlaceBeside(LinePage{}, low);
    EXPECT_EQ(alone.boxText, low.boxText);
    EXPECT_EQ(alone.picture.bytes, low.picture.bytes);
}

TEST(ShiftBoxes, MovesEveryBoxAndKeepsLabelsAndTexts) {
    const std::string boxes = "WordStr 8 10 60 30 0 #a b\n\t 60 10 61 30 0\nx 1 2 3 4 0\n";
    EXPECT_EQ(ShiftBoxes(boxes, 100),
              "WordStr 8 110 60 130 0 #a b\n\t 60 110 61 130 0\nx 1 102 3 104 0\n");
    EXPECT_EQ(ShiftBoxes(boxes, 0, 5),
              "WordStr 13 10 65 30 0 #a b\n\t 65 10 66 30 0\nx 6 2 8 4 0\n");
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

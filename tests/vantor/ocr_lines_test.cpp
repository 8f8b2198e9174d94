// The engine's result read into the boxes the view draws, which box lies under the
// pointer, and the outline colour by score.
#include "vantor/ocr_lines.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace qm::vantor;

TEST(OcrLines, ReadsTextScoreAndCorners) {
    const auto lines =
        ParseOcrLines(R"([{"text":"OPEN 7","score":0.93,"box":[[10,20],[90,20],[90,44],[10,44]]},)"
                      R"({"text":"识别","score":0.61,"box":[[5.5,50],[60,52],[59,70],[4,68]]}])");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].text, "OPEN 7");
    EXPECT_DOUBLE_EQ(lines[0].score, 0.93);
    EXPECT_EQ(lines[0].corners[2], (std::array<double, 2>{90, 44}));
    EXPECT_EQ(lines[1].text, "识别");
    EXPECT_DOUBLE_EQ(lines[1].corners[0][0], 5.5);
}

TEST(OcrLines, AnythingButAResultGivesNoLinesAndBrokenItemsAreSkipped) {
    const struct {
        const char *json;
        size_t lines;
    } cases[] = {
        {"", 0},
        {"[]", 0},
        {"not json", 0},
        {R"({"text":"a"})", 0},
        {R"([{"text":"a","score":1,"box":[[0,0],[1,0],[1,1]]}])", 0},          // three corners
        {R"([{"text":"a","score":"1","box":[[0,0],[1,0],[1,1],[0,1]]}])", 0},  // score a string
        {R"([{"score":1,"box":[[0,0],[1,0],[1,1],[0,1]]}])", 0},               // no text
        {R"([{"text":"a","score":1,"box":[[0,0],[1,"x"],[1,1],[0,1]]}])",
         0},  // corner not a number
        {R"([7,{"text":"a","score":1,"box":[[0,0],[1,0],[1,1],[0,1]]}])", 1},
    };
    for (const auto &c : cases) EXPECT_EQ(ParseOcrLines(c.json).size(), c.lines) << c.json;
}

TEST(OcrLines, PointerFindsTheBoxItIsInTheTopmostWhenTheyOverlap) {
    std::vector<OcrLine> lines(2);
    lines[0].corners = {{{0, 0}, {100, 0}, {100, 20}, {0, 20}}};
    // Turned by a few degrees, overlapping the first at its right end.
    lines[1].corners = {{{80, 10}, {180, 18}, {178, 38}, {78, 30}}};
    const struct {
        double x, y;
        int line;
    } cases[] = {
        {50, 10, 0},  {0, 0, 0},     {0, 20, 0},    // inside and on the outline
        {90, 18, 1},                                // in both: the one drawn last
        {170, 30, 1}, {85, 9, 0},    {150, 5, -1},  // above the turned box's top edge
        {-1, 10, -1}, {120, 40, -1},
    };
    for (const auto &c : cases) EXPECT_EQ(LineAt(lines, c.x, c.y), c.line) << c.x << "," << c.y;
    EXPECT_EQ(LineAt({}, 1, 1), -1);
}

TEST(OcrLines, OutlineRunsFromRedThroughYellowToGreen) {
    const struct {
        double score;
        unsigned char red, green;
    } cases[] = {{0.2, 255, 0},     {0.5, 255, 0},
                 {0.625, 255, 128}, {0.75, 255, 255},
                 {0.875, 128, 255}, {1.0, 0, 255},
                 {1.5, 0, 255},     {std::numeric_limits<double>::quiet_NaN(), 255, 0}};
    for (const auto &c : cases) {
        const OutlineColour colour = ScoreColour(c.score);
        EXPECT_EQ(colour.red, c.red) << c.score;
        EXPECT_EQ(colour.green, c.green) << c.score;
        EXPECT_EQ(colour.blue, 0) << c.score;
    }
}

TEST(OcrLines, TipNamesTextAndScore) {
    OcrLine line;
    line.text = "Hello vantor";
    line.score = 0.9871;
    EXPECT_EQ(LineTip(line), "Hello vantor  (0.99)");
}

// The neural recogniser on rendered screen pictures.
#include <gtest/gtest.h>

#include <cstdio>
#include <iterator>
#include <opencv2/imgproc.hpp>
#include <string>
#include <vector>

#include "lexicore.h"
#include "tests/support/engine_handles.h"
#include "tests/support/rendered_screen.h"

namespace {

// A first channel of -1 is no colour, so it can stand for the absence of a bar.
const cv::Scalar kWhite(255, 255, 255), kBlack(0, 0, 0), kNoBar(-1, 0, 0);
const cv::Scalar kDarkBar(60, 40, 30);

// The ocr arguments that tests vary. A test starts from these defaults and changes what it
// examines, so a different outcome can be traced to that field.
struct Settings {
    int padding = 50;
    int maxSideLen = 0;
    float boxScore = 0.6f;
    float boxThresh = 0.3f;
    float clipRatio = 2.0f;
    bool angleVote = false;
    bool directionDetect = true;
};

// One line of the engine's result.
struct Line {
    std::string text;
    cv::Rect bounds;  // of the four corners
};

// Pairs the nth text with the nth "box" array by moving one position forward through the JSON.
// Quotes within a text are escaped, so recognised text can't look like the key searched for here.
std::vector<Line> ParseLines(const std::string &json) {
    std::vector<Line> lines;
    const std::vector<std::string> texts = TextsOf(json);
    size_t at = 0;
    for (const std::string &text : texts) {
        at = json.find("\"box\":[", at);
        if (at == std::string::npos) break;
        // Skips the seven characters of "box":[ so that the next '[' opens the first corner.
        at += 7;
        std::vector<cv::Point> corners;
        for (int k = 0; k < 4; ++k) {
            int x = 0, y = 0;
            if (std::sscanf(json.c_str() + json.find('[', at), "[%d,%d]", &x, &y) != 2) break;
            corners.emplace_back(x, y);
            // Moves past this corner's closing bracket. Without it the next round would read the
            // same corner again.
            at = json.find(']', json.find('[', at)) + 1;
        }
        // boundingRect counts both end pixels: corners from x 30 to 90 give a width of 61, and
        // br().x is one past the last corner.
        lines.push_back({text, cv::boundingRect(corners)});
    }
    return lines;
}

std::vector<std::string> Texts(const std::vector<Line> &lines) {
    std::vector<std::string> texts;
    for (const Line &line : lines) texts.push_back(line.text);
    return texts;
}

class NeuralOcr : public ::testing::Test {
protected:
    // ocr and ocrLines take no handle, so the models loaded here are state of the whole process.
    // Loading them once per suite spares each test the cost, and the tests must not unload them.
    static void SetUpTestSuite() { ASSERT_EQ(initocr(LEXICORE_TEST_MODES, 4), LC_TRUE); }

    // The engine's JSON for the part of a picture (the whole picture by default).
    static std::string Json(const cv::Mat &bgr, const Settings &s, cv::Rect part = {}) {
        // The default rectangle has no area and is replaced by the whole picture.
        if (part.area() == 0) part = cv::Rect(0, 0, bgr.cols, bgr.rows);
        const std::vector<unsigned char> pixels = ToEnginePixels(bgr);
        EngineBuffer<char> text;
        // The stride is that of the whole picture, four bytes per pixel, even when just a part is
        // read: the rows of the part lie that far apart in the buffer.
        text.data =
            ocr(pixels.data(), part.x, part.y, part.width, part.height, 4 * bgr.cols, 0, s.padding,
                s.maxSideLen, s.boxScore, s.boxThresh, s.clipRatio, s.angleVote, s.directionDetect);
        // EXPECT and not ASSERT, because ASSERT returns without a value and can't be used in a
        // function that returns a string. The next line therefore still has to handle null.
        EXPECT_NE(text.data, nullptr);
        return text.data != nullptr ? std::string(text.data) : std::string();
    }
    static std::vector<Line> Read(const cv::Mat &bgr, const Settings &s, cv::Rect part = {}) {
        return ParseLines(Json(bgr, s, part));
    }
};

// Compares texts and their order. In the case with two boxes in one row, the right one is listed
// first and the left one is drawn two pixels lower, at 62 against 60. Sorting by the top edge
// alone would put "Right side" first, so the engine has to treat small differences in height as
// one row.
TEST_F(NeuralOcr, ReadsClearLinesExactlyInReadingOrder) {
    struct Case {
        const char *what;
        std::vector<TextItem> items;
        std::vector<std::string> expected;
    } cases[] = {
        {"English and Chinese lines",
         {{"Settings saved to disk", {20, 20}, 24, kBlack, kNoBar},
          {"神经网络文字识别测试", {20, 80}, 28, kBlack, kNoBar}},
         {"Settings saved to disk", "神经网络文字识别测试"}},
        {"light text on a dark bar",
         {{"Build 2024 ready", {20, 40}, 22, kWhite, kDarkBar}},
         {"Build 2024 ready"}},
        {"mixed scripts in one line",
         {{"打开文件 Open File", {30, 60}, 26, kBlack, kNoBar}},
         {"打开文件 Open File"}},
        {"two boxes of one row, left before right",
         {{"Right side", {360, 60}, 24, kBlack, kNoBar},
          {"Left", {30, 62}, 24, kBlack, kNoBar},
          {"下一行", {30, 150}, 24, kBlack, kNoBar}},
         {"Left", "Right side", "下一行"}},
    };
    for (const Case &c : cases) {
        const cv::Mat screen = RenderScreen({640, 240}, kWhite, c.items);
        EXPECT_EQ(Texts(Read(screen, Settings{})), c.expected) << c.what;
    }
}

TEST_F(NeuralOcr, BoxesAreInPicturePixelsWhateverThePadding) {
    const cv::Mat screen =
        RenderScreen({640, 240}, kWhite, {{"Where am I", {300, 120}, 24, kBlack, kNoBar}});
    // Padding moves the text within the picture the detector sees, and the engine has to take that
    // shift out again. With 100 left in, x would be near 400 instead of 300, far outside the
    // tolerance of 10.
    for (int padding : {0, 50, 100}) {
        Settings s;
        s.padding = padding;
        const auto lines = Read(screen, s);
        ASSERT_EQ(lines.size(), 1u) << padding;
        const cv::Rect box = lines[0].bounds;
        EXPECT_NEAR(box.x, 300, 10) << padding;
        EXPECT_NEAR(box.y, 120, 10) << padding;
        EXPECT_NEAR(box.br().y, 120 + 36, 12) << padding;
    }
}

// The text starts in the corner itself, so the default padding of 50 provides the margin around
// it. The box must still end inside the picture: x not below 0 and the right end at 360 at most,
// though the surrounding padding was searched as well.
TEST_F(NeuralOcr, TextAtThePictureEdgeIsReadWithPadding) {
    const cv::Mat screen =
        RenderScreen({360, 40}, kWhite, {{"Edge of the window", {0, 0}, 24, kBlack, kNoBar}});
    const auto lines = Read(screen, Settings{});
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].text, "Edge of the window");
    EXPECT_GE(lines[0].bounds.x, 0);
    EXPECT_LE(lines[0].bounds.br().x, 360);
}

TEST_F(NeuralOcr, ReadsOnlyTheGivenPartOfALargerBuffer) {
    const cv::Mat screen = RenderScreen({800, 400}, kWhite,
                                        {{"Outside", {20, 20}, 24, kBlack, kNoBar},
                                         {"Inside part", {440, 240}, 24, kBlack, kNoBar}});
    // The part starts at (400, 200), so text drawn at (440, 240) is expected near (40, 40).
    // Forgetting the offset would read "Outside" instead, and forgetting to count from the part
    // would give 440.
    const auto lines = Read(screen, Settings{}, cv::Rect(400, 200, 400, 200));
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].text, "Inside part");
    EXPECT_NEAR(lines[0].bounds.x, 40, 10);  // in pixels of the part
    EXPECT_NEAR(lines[0].bounds.y, 40, 10);
}

TEST_F(NeuralOcr, DirectionDetectReadsTheUpsideDownLine) {
    const cv::Mat screen =
        RenderScreen({640, 240}, kWhite,
                     {{"Status bar text", {20, 20}, 24, kBlack, kNoBar},
                      {"Upside down line", {300, 160}, 24, kBlack, kNoBar, true}});
    Settings s;
    // With detection off, the upright line has to be read as before while the turned one must not
    // come out right. This proves that the picture really needs the option before it is switched
    // on.
    s.directionDetect = false;
    EXPECT_EQ(Texts(Read(screen, s))[0], "Status bar text");
    EXPECT_NE(Texts(Read(screen, s)).back(), "Upside down line");
    s.directionDetect = true;
    EXPECT_EQ(Texts(Read(screen, s)),
              (std::vector<std::string>{"Status bar text", "Upside down line"}));
}

// With the vote on, one direction applies to all lines. Three upright lines outvote the turned
// one, which is then read the wrong way round and comes out as something else. Without the vote
// each line follows its own direction and the turned one is right.
TEST_F(NeuralOcr, AngleVoteGivesTheMajorityDirectionToEveryLine) {
    const TextItem upright[] = {{"First upright line", {20, 20}, 24, kBlack, kNoBar},
                                {"Second upright line", {20, 70}, 24, kBlack, kNoBar},
                                {"Third upright line", {20, 120}, 24, kBlack, kNoBar}};
    std::vector<TextItem> mostlyUpright(std::begin(upright), std::end(upright));
    // Drawn lowest, at y 190, so it is the last line in reading order and back() finds it.
    mostlyUpright.push_back({"Lonely turned line", {300, 190}, 24, kBlack, kNoBar, true});
    const cv::Mat screen = RenderScreen({640, 240}, kWhite, mostlyUpright);
    Settings s;
    s.angleVote = true;
    EXPECT_NE(Texts(Read(screen, s)).back(), "Lonely turned line");
    s.angleVote = false;
    EXPECT_EQ(Texts(Read(screen, s)).back(), "Lonely turned line");

    // The opposite majority: all three are turned, so the vote must turn them all, and a vote that
    // simply leaves lines upright would fail. The items are turned in place, so the order from top
    // to bottom stays the same.
    std::vector<TextItem> allTurned(std::begin(upright), std::end(upright));
    for (TextItem &item : allTurned) item.upsideDown = true;
    s.angleVote = true;
    const auto turned = Texts(Read(RenderScreen({640, 240}, kWhite, allTurned), s));
    EXPECT_EQ(turned, (std::vector<std::string>{"First upright line", "Second upright line",
                                                "Third upright line"}));
}

TEST_F(NeuralOcr, ParametersThatMustChangeTheOutcomeDo) {
    const cv::Mat screen =
        RenderScreen({640, 240}, kWhite, {{"Parameter check", {40, 100}, 24, kBlack, kNoBar}});
    const Settings plain;
    const auto base = Read(screen, plain);
    // The unchanged settings must find the line first. Otherwise the empty results below would
    // prove nothing about the parameters.
    ASSERT_EQ(Texts(base), std::vector<std::string>{"Parameter check"});

    Settings strictScore = plain;
    strictScore.boxScore = 1.0f;  // no box is text through and through
    EXPECT_TRUE(Read(screen, strictScore).empty());

    Settings strictThresh = plain;
    strictThresh.boxThresh = 1.0f;  // no map pixel is above certainty
    EXPECT_TRUE(Read(screen, strictThresh).empty());

    // The clip ratio sets how far a detected box is grown outwards, so 3.0 has to give a larger
    // rectangle than 1.0 in both directions.
    Settings tight = plain, loose = plain;
    tight.clipRatio = 1.0f;
    loose.clipRatio = 3.0f;
    // at(0) throws when no line was found, which fails the test instead of reading past the end.
    const cv::Rect small = Read(screen, tight).at(0).bounds;
    const cv::Rect large = Read(screen, loose).at(0).bounds;
    EXPECT_GT(large.height, small.height);
    EXPECT_GT(large.width, small.width);
}

TEST_F(NeuralOcr, SmallMaxSideLenLosesSmallText) {
    const cv::Mat screen =
        RenderScreen({1280, 720}, kWhite, {{"Tiny print", {600, 360}, 14, kBlack, kNoBar}});
    Settings full;
    EXPECT_EQ(Texts(Read(screen, full)), std::vector<std::string>{"Tiny print"});
    Settings reduced;
    // Reducing the longer side from 1280 to 160 divides sizes by 8, so text of size 14 shrinks to
    // less than 2 pixels and can't be read any more.
    reduced.maxSideLen = 160;
    EXPECT_NE(Texts(Read(screen, reduced)), std::vector<std::string>{"Tiny print"});
}

// No text is a valid answer, "[]", and differs from null, which stands for arguments that can't be
// used.
TEST_F(NeuralOcr, PictureWithoutTextGivesAnEmptyArray) {
    for (const cv::Scalar &background : {kWhite, kBlack, kDarkBar}) {
        const cv::Mat empty = RenderScreen({320, 200}, background, {});
        EXPECT_EQ(Json(empty, Settings{}), "[]");
    }
    // Slivers are hard on scaling: a side of 1 to 3 pixels could round down to 0 when the picture
    // is resized. They are tried without padding too, where nothing widens them first.
    for (const cv::Size &size : {cv::Size(1, 1), cv::Size(500, 3), cv::Size(2, 400)}) {
        const cv::Mat sliver = RenderScreen(size, kBlack, {});
        for (int padding : {0, 50}) {
            Settings s;
            s.padding = padding;
            EXPECT_EQ(Json(sliver, s), "[]") << size << " padding " << padding;
        }
    }
}

TEST_F(NeuralOcr, UnusableArgumentsGiveNull) {
    std::vector<unsigned char> pixels(64 * 32 * 4, 255);
    struct Case {
        const char *what;
        const unsigned char *data;
        int left, top, width, height, stride;
    } cases[] = {
        {"no pixels", nullptr, 0, 0, 64, 32, 256},
        {"zero width", pixels.data(), 0, 0, 0, 32, 256},
        {"negative height", pixels.data(), 0, 0, 64, -1, 256},
        {"stride shorter than a row", pixels.data(), 0, 0, 64, 32, 200},
        {"part beyond the stride", pixels.data(), 10, 0, 64, 32, 256},
        {"negative left", pixels.data(), -1, 0, 32, 32, 256},
    };
    for (const Case &c : cases) {
        char *text = ocr(c.data, c.left, c.top, c.width, c.height, c.stride, 0, 50, 0, 0.6f, 0.3f,
                         2.0f, 1, 1);
        EXPECT_EQ(text, nullptr) << c.what;
        // Frees a result that should not have been there and accepts the expected null.
        ocFree(&text);
    }
}

// Rectangles the caller found, each read as one line whatever the detector
// would make of it: words far apart are one line (the recogniser writes no
// space for so wide a gap: the caller knows where the ink parts), an empty
// rectangle is "".
TEST_F(NeuralOcr, OcrLinesReadsEachRectangleAsOneLine) {
    const cv::Mat screen = RenderScreen({800, 200}, kWhite,
                                        {{"Name", {20, 20}, 24, kBlack, kNoBar},
                                         {"Size", {420, 20}, 24, kBlack, kNoBar},
                                         {"打开文件 Open File", {20, 100}, 26, kBlack, kNoBar}});
    const std::vector<unsigned char> pixels = ToEnginePixels(screen);
    // Four numbers per rectangle: left, top, right, bottom. The first spans both words of the top
    // row, and the third lies where nothing is drawn.
    const int rects[] = {10, 12, 520, 58, 10, 90, 400, 140, 600, 150, 790, 195};
    EngineBuffer<char> json;
    json.data = ocrLines(pixels.data(), screen.cols, screen.rows, 4 * screen.cols, rects, 3, 0);
    ASSERT_NE(json.data, nullptr);
    EXPECT_EQ(TextsOf(json.data), (std::vector<std::string>{"NameSize", "打开文件 Open File", ""}))
        << json.data;
    // The rectangle without text keeps its place in the array with a score of 0, so the results
    // still match the rectangles by index.
    EXPECT_NE(std::string(json.data).find("\"score\":0.0000}]"), std::string::npos) << json.data;

    // A count of 0 is a valid request and gives "[]", not null.
    EngineBuffer<char> none;
    none.data = ocrLines(pixels.data(), screen.cols, screen.rows, 4 * screen.cols, rects, 0, 0);
    ASSERT_NE(none.data, nullptr);
    EXPECT_EQ(std::string(none.data), "[]");
}

// The picture is 64 by 32, so a right edge of 65 or a bottom of 33 is one too far. A rectangle
// whose left equals its right has no width and is refused as well, unlike one that has an area but
// no text.
TEST_F(NeuralOcr, OcrLinesRefusesRectanglesOutsideThePicture) {
    std::vector<unsigned char> pixels(64 * 32 * 4, 255);
    struct Case {
        const char *what;
        const unsigned char *data;
        std::vector<int> rects;
        int stride;
    } cases[] = {
        {"no pixels", nullptr, {0, 0, 10, 10}, 256},
        {"no rectangles", pixels.data(), {}, 256},
        {"past the right edge", pixels.data(), {0, 0, 65, 10}, 256},
        {"past the bottom", pixels.data(), {0, 0, 10, 33}, 256},
        {"negative left", pixels.data(), {-1, 0, 10, 10}, 256},
        {"empty", pixels.data(), {5, 5, 5, 10}, 256},
        {"stride shorter than a row", pixels.data(), {0, 0, 10, 10}, 200},
    };
    for (const Case &c : cases) {
        // The case without rectangles asks for one but passes a null pointer. A count of 0 would
        // be a valid call and would not reach that check.
        const int count = c.rects.empty() ? 1 : static_cast<int>(c.rects.size() / 4);
        char *text = ocrLines(c.data, 64, 32, c.stride, c.rects.empty() ? nullptr : c.rects.data(),
                              count, 0);
        EXPECT_EQ(text, nullptr) << c.what;
        ocFree(&text);
    }
}

// The text drawn is say "C:\temp". In JSON each quote gets a backslash before it and the backslash
// is doubled. The literal searched for is escaped once more for C++.
TEST_F(NeuralOcr, JsonEscapesQuotesAndBackslashes) {
    const cv::Mat screen =
        RenderScreen({640, 120}, kWhite, {{"say \"C:\\temp\"", {30, 40}, 28, kBlack, kNoBar}});
    const std::string json = Json(screen, Settings{});
    EXPECT_NE(json.find("\\\"C:\\\\temp\\\""), std::string::npos) << json;
}

}  // namespace

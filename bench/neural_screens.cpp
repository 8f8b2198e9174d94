/*
 * Builds a fixed set of rendered screens whose text is known, and scores a reader's output against
 * that text. BenchScreens asks FullScreen and SmallRegion for each picture; both take their
 * strings from LineText and hand the placed items to RenderScreen. Each string goes into the drawn
 * items and into the screen's expected lines together, so the two lists must stay in step. Nothing
 * is random: the line count and variant alone decide text, sizes and colours. LinesReadExactly
 * later compares such expected lines with the engine's JSON.
 */
#include "bench/neural_screens.h"

#include <algorithm>

#include "tests/support/rendered_screen.h"

namespace {

const char *const kPhrases[] = {
    "File Edit View Window Help",
    "保存成功",
    "Connection established at 10:42",
    "用户名或密码错误",
    "Press Enter to continue",
    "当前版本 3.0.1",
    "Downloading update 45%",
    "设置已保存到磁盘",
    "Error: file not found",
    "网络连接已断开",
    "Total: 1,280 items",
    "请输入验证码",
    "Level 12 completed",
    "开始游戏",
    "Gold 35620",
    "背包已满",
};

// The i-th line text: the phrases, then the phrases with a number, so that none repeats.
std::string LineText(size_t i) {
    const size_t count = std::size(kPhrases);
    std::string text = kPhrases[i % count];
    // Index 16 wraps to the first phrase and gives "File Edit View Window Help 116".
    if (i >= count) text += " " + std::to_string(100 + i);
    return text;
}

BenchScreen FullScreen(int lineCount, int variant) {
    const cv::Scalar backgrounds[] = {{245, 245, 245}, {40, 30, 25}, {230, 240, 250}};
    const int sizes[] = {16, 20, 24, 18, 22, 14, 26, 20};
    // Both divisions round up, at most 18 lines to a column: 25 lines give 2 columns of 13 rows,
    // 55 give 4 of 14.
    const int columns = (lineCount + 17) / 18;
    const int rows = (lineCount + columns - 1) / columns;
    const int pitch = 680 / rows;
    const bool dark = variant % 3 == 1;
    BenchScreen screen;
    screen.name = "full" + std::to_string(lineCount) + "_" + std::to_string(variant) + ".png";
    std::vector<TextItem> items;
    for (int i = 0; i < lineCount; ++i) {
        const int column = i / rows, row = i % rows;
        // Lines take consecutive indexes, so no text occurs twice within a screen; the variant
        // only shifts the start.
        const std::string text = LineText(static_cast<size_t>(i + variant * 7));
        // Narrower columns take smaller print, so that the longest lines fit.
        const int widest = columns == 1 ? 40 : columns == 2 ? 22 : 15;
        const int height =
            std::min({sizes[(i + variant) % std::size(sizes)], pitch * 2 / 3, widest});
        // Every fourth line sits on a coloured bar and needs light ink even on a light background.
        const bool bar = i % 4 == 3;
        const cv::Scalar ink = dark || bar ? cv::Scalar(235, 235, 235) : cv::Scalar(20, 20, 20);
        // A first component of -1, which no colour channel can hold, marks a line without a bar.
        const cv::Scalar barColour = bar ? cv::Scalar(120, 70, 30) : cv::Scalar(-1, 0, 0);
        items.push_back(
            {text, {30 + column * (1240 / columns), 20 + row * pitch}, height, ink, barColour});
        screen.lines.push_back(text);
    }
    screen.bgr = RenderScreen({1280, 720}, backgrounds[variant % 3], items);
    return screen;
}

BenchScreen SmallRegion(int variant) {
    BenchScreen screen;
    screen.name = "small" + std::to_string(variant) + ".png";
    std::vector<TextItem> items;
    // Odd variants have two lines, 48 pixels apart.
    const int lines = 1 + variant % 2;
    for (int i = 0; i < lines; ++i) {
        const std::string text = LineText(static_cast<size_t>(variant * 3 + i));
        items.push_back({text,
                         {16, 18 + i * 48},
                         20 + 2 * (variant % 3),
                         cv::Scalar(30, 30, 30),
                         cv::Scalar(-1, 0, 0)});
        screen.lines.push_back(text);
    }
    screen.bgr = RenderScreen({400, 120}, cv::Scalar(240, 238, 235), items);
    return screen;
}

}  // namespace

std::vector<BenchScreen> BenchScreens() {
    std::vector<BenchScreen> screens;
    for (int variant = 0; variant < 3; ++variant) screens.push_back(FullScreen(10, variant));
    screens.push_back(FullScreen(25, 0));
    screens.push_back(FullScreen(40, 1));
    screens.push_back(FullScreen(55, 2));
    for (int variant = 0; variant < 6; ++variant) screens.push_back(SmallRegion(variant));
    return screens;
}

int LinesReadExactly(const std::string &json, const std::vector<std::string> &expected) {
    const std::vector<std::string> read = TextsOf(json);
    int count = 0;
    // Each expected line is searched on its own, so order and surplus texts don't matter, but a
    // line expected twice counts twice on one match.
    for (const std::string &line : expected)
        if (std::find(read.begin(), read.end(), line) != read.end()) ++count;
    return count;
}

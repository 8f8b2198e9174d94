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

}  // namespace

std::vector<BenchScreen> BenchScreens() {
    std::vector<BenchScreen> screens;
    const int sizes[] = {16, 20, 24, 30, 18, 22, 28, 14, 26, 20};
    const cv::Scalar backgrounds[] = {{245, 245, 245}, {40, 30, 25}, {230, 240, 250}};
    for (int s = 0; s < 3; ++s) {
        BenchScreen screen;
        std::vector<TextItem> items;
        int y = 30;
        for (int i = 0; i < 10; ++i) {
            const char *phrase = kPhrases[(s * 5 + i) % std::size(kPhrases)];
            const int height = sizes[(i + s) % std::size(sizes)];
            const bool dark = s == 1;
            const bool bar = i % 4 == 3;
            const cv::Scalar ink = dark || bar ? cv::Scalar(235, 235, 235) : cv::Scalar(20, 20, 20);
            const cv::Scalar barColour = bar ? cv::Scalar(120, 70, 30) : cv::Scalar(-1, 0, 0);
            const int x = 40 + (i % 3) * 360;
            items.push_back({phrase, {x, y}, height, ink, barColour});
            screen.lines.emplace_back(phrase);
            y += height + 34;
        }
        screen.bgr = RenderScreen({1280, 720}, backgrounds[s], items);
        screens.push_back(std::move(screen));
    }
    return screens;
}

int LinesReadExactly(const std::string &json, const std::vector<std::string> &expected) {
    const std::vector<std::string> read = TextsOf(json);
    int count = 0;
    for (const std::string &line : expected)
        if (std::find(read.begin(), read.end(), line) != read.end()) ++count;
    return count;
}

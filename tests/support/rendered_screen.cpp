/*
 * Draws text items as tiles onto a colour picture, converts it to the engine's byte layout, and
 * pulls the texts back out of the engine's JSON, so a test can compare what was drawn with what
 * was read.
 */
#include "tests/support/rendered_screen.h"

#include <opencv2/freetype.hpp>
#include <opencv2/imgproc.hpp>

namespace {

constexpr const char *kFont = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc";

}  // namespace

cv::Mat RenderScreen(cv::Size size, cv::Scalar background, const std::vector<TextItem> &items) {
    cv::Mat picture(size, CV_8UC3, background);
    cv::Ptr<cv::freetype::FreeType2> font = cv::freetype::createFreeType2();
    font->loadFontData(kFont, 0);
    for (const TextItem &item : items) {
        int baseline = 0;
        const cv::Size extent = font->getTextSize(item.text, item.height, -1, &baseline);
        // A height of 40 gives a tile 20 wider than the text and 60 high, with the text set in by
        // 10 and 5. It must lie inside the picture, or OpenCV throws.
        const cv::Rect area(item.origin.x, item.origin.y, extent.width + item.height / 2,
                            item.height * 3 / 2);
        cv::Mat tile(area.size(), CV_8UC3,
                     item.bar[0] >= 0 ? item.bar : cv::Scalar(picture(area).at<cv::Vec3b>(0, 0)));
        font->putText(tile, item.text, cv::Point(item.height / 4, item.height / 8), item.height,
                      item.ink, -1, cv::LINE_AA, false);
        // Turns the tile alone, so the item keeps its place.
        if (item.upsideDown) cv::rotate(tile, tile, cv::ROTATE_180);
        tile.copyTo(picture(area));
    }
    return picture;
}

std::vector<unsigned char> ToEnginePixels(const cv::Mat &bgr) {
    cv::Mat rgba;
    cv::cvtColor(bgr, rgba, cv::COLOR_BGR2RGBA);
    return std::vector<unsigned char>(rgba.datastart, rgba.dataend);
}

std::vector<std::string> TextsOf(const std::string &json) {
    std::vector<std::string> texts;
    const std::string key = "\"text\":\"";
    for (size_t at = json.find(key); at != std::string::npos; at = json.find(key, at)) {
        at += key.size();
        std::string text;
        while (at < json.size() && json[at] != '"') {
            // Drops the backslash and takes the next character as it is, so an escaped quote does
            // not end the text.
            if (json[at] == '\\' && at + 1 < json.size()) ++at;
            text += json[at++];
        }
        texts.push_back(text);
    }
    return texts;
}

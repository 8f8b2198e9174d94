// Screen-like pictures with known text, drawn with a CJK font, for the neural engine.
#pragma once

#include <opencv2/core.hpp>
#include <string>
#include <vector>

struct TextItem {
    std::string text;  // UTF-8
    cv::Point origin;  // top left of the text
    int height;        // font height in pixels
    cv::Scalar ink;    // BGR
    cv::Scalar bar;    // BGR background behind the text; negative first value = none
    bool upsideDown = false;
};

// A BGR picture of the given size and background with the items drawn on it.
cv::Mat RenderScreen(cv::Size size, cv::Scalar background, const std::vector<TextItem> &items);

// The picture in the engine's pixel layout: R, G, B, unused; rows of 4 x width bytes.
std::vector<unsigned char> ToEnginePixels(const cv::Mat &bgr);

// The text of each object of the engine's JSON result, in order.
std::vector<std::string> TextsOf(const std::string &json);

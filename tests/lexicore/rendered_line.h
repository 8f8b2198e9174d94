// A line of text drawn as a mask (0xFF where the glyphs are), for the recognition tests.
#pragma once

#include <string>

#include <opencv2/imgproc.hpp>

inline cv::Mat RenderLine(const std::string &text) {
    cv::Mat mask(70, 560, CV_8UC1, cv::Scalar(0));
    cv::putText(mask, text, cv::Point(10, 50), cv::FONT_HERSHEY_DUPLEX, 1.4, cv::Scalar(255), 2,
                cv::LINE_AA);
    cv::threshold(mask, mask, 127, 255, cv::THRESH_BINARY);
    return mask;
}

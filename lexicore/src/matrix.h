#pragma once

#include <opencv2/core.hpp>

// A matrix handle: a header over the caller's pixels, never a copy.
struct LcMatrix {
    cv::Mat pixels;  // CV_8UC3 or CV_8UC4, R, G, B order
};

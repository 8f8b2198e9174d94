// Finding text lines: the detector's probability map turned into line boxes.
#pragma once

#include <array>
#include <opencv2/core.hpp>
#include <vector>

#include "plan_net.h"

namespace lexicore {

// Four corners, clockwise from the top left, in picture pixels.
using Quad = std::array<cv::Point2f, 4>;

struct DetectionParams {
    int maxSideLen = 0;      // longer side of the detector input; <= 0: the picture's own
    float boxThresh = 0.3f;  // probability above which a map pixel counts as text
    float boxScore = 0.6f;   // least mean probability inside a kept box
    float clipRatio = 2.0f;  // how far a box grows around its text core
};

// The detector's input size for a picture: scaled down so that the longer side is at most
// maxSideLen, each side rounded to a multiple of 32 (at least 32).
cv::Size DetectorInputSize(cv::Size picture, int maxSideLen);

// Line boxes of a probability map (CV_32F, values 0..1) in map pixels, before scaling.
std::vector<Quad> BoxesFromMap(const cv::Mat &map, const DetectionParams &params);

// The detector's probability map (CV_32F, values 0..1, at DetectorInputSize) of a BGR
// picture. The map owns its pixels.
cv::Mat ProbabilityMap(PlanNet &detector, const cv::Mat &bgr, int maxSideLen);

// Line boxes of a probability map, scaled to a picture of the given size, in reading order.
std::vector<Quad> BoxesInPicture(const cv::Mat &map, cv::Size picture,
                                 const DetectionParams &params);

// Line boxes of a BGR picture, in picture pixels, in reading order.
std::vector<Quad> DetectText(PlanNet &detector, const cv::Mat &bgr, const DetectionParams &params);

// Reading order: top to bottom, and left to right within a line of boxes.
void SortReadingOrder(std::vector<Quad> &boxes);

}  // namespace lexicore

// Detection, direction and recognition of every text line of a picture.
#pragma once

#include <opencv2/core.hpp>
#include <string>
#include <vector>

#include "neural_models.h"
#include "text_detection.h"

namespace lexicore {

struct OcrOptions {
    DetectionParams detection;
    int padding = 0;               // white border added around the picture before detection
    bool directionDetect = false;  // find and turn upside-down lines
    bool angleVote = false;        // the majority direction holds for every line
};

struct OcrLine {
    std::string text;  // UTF-8
    float score = 0;
    Quad box;  // picture pixels
};

// Readings with a lower mean character probability are noise, not text.
inline constexpr float kMinLineScore = 0.5f;

// The lines of a BGR picture in reading order. Throws cv::Exception when a model cannot run.
std::vector<OcrLine> ReadText(NeuralModels &models, const cv::Mat &bgr, const OcrOptions &options);

// The lines as a JSON array of {"text", "score", "box"} objects.
std::string OcrLinesToJson(const std::vector<OcrLine> &lines);

}  // namespace lexicore

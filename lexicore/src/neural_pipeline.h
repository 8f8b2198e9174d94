// Detection, direction and recognition of every text line of a picture.
#pragma once

#include <opencv2/core.hpp>
#include <string>
#include <vector>

#include "neural_models.h"
#include "ocr_cache.h"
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

// Where the time of one ReadText call went, in milliseconds.
struct OcrTimings {
    double detectMs = 0;     // probability map, boxes and line crops
    double classifyMs = 0;   // direction of the lines
    double recogniseMs = 0;  // characters of the lines
    int lines = 0;           // lines in the result
};

// Readings with a lower mean character probability are noise, not text.
inline constexpr float kMinLineScore = 0.5f;

// The lines of a BGR picture in reading order. cache (may be null) supplies and keeps the
// work that the same pixels need again; timings (may be null) receives the run's times.
// Throws std::exception when a model cannot run.
std::vector<OcrLine> ReadText(NeuralModels &models, const cv::Mat &bgr, const OcrOptions &options,
                              OcrCache *cache = nullptr, OcrTimings *timings = nullptr);

// The lines as a JSON array of {"text", "score", "box"} objects.
std::string OcrLinesToJson(const std::vector<OcrLine> &lines);

}  // namespace lexicore

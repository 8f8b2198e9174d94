// Reading one text line: cropping it upright, its direction, and its characters.
#pragma once

#include <opencv2/core.hpp>
#include <opencv2/dnn.hpp>
#include <string>
#include <vector>

#include "text_detection.h"

namespace lexicore {

struct LineReading {
    std::string text;  // UTF-8
    float score = 0;   // mean probability of the characters read; 0 for no text
};

// The quad's content straightened to a rectangle; lines much taller than wide are turned
// to lie horizontally.
cv::Mat CropLine(const cv::Mat &bgr, const Quad &quad);

// Probability that the line is upside down.
float UpsideDownProbability(cv::dnn::Net &classifier, const cv::Mat &line);

// Greedy CTC decoding of a T x classes probability matrix: the best class per column,
// repeats merged, blanks (class 0) dropped.
LineReading DecodeCtc(const cv::Mat &probabilities, const std::vector<std::string> &characters);

LineReading RecognizeLine(cv::dnn::Net &recognizer, const cv::Mat &line,
                          const std::vector<std::string> &characters);

}  // namespace lexicore

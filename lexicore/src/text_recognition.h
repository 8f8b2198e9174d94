// Reading text lines: cropping them upright, their direction, and their characters. Lines
// are run through the nets in batches of equal padded width, so that a line's reading does
// not depend on the other lines of the picture.
#pragma once

#include <opencv2/core.hpp>
#include <string>
#include <vector>

#include "neural_models.h"
#include "plan_net.h"
#include "text_detection.h"

namespace lexicore {

struct LineReading {
    std::string text;  // UTF-8
    float score = 0;   // mean probability of the characters read; 0 for no text
};

// The quad's content straightened to a rectangle; lines much taller than wide are turned
// to lie horizontally.
cv::Mat CropLine(const cv::Mat &bgr, const Quad &quad);

// The recogniser's input width for a line scaled to width pixels: rounded up to a few
// sizes (multiples of 32, coarser beyond 512), so that lines of similar length share one
// batch and one set of primitives.
int PaddedLineWidth(int width);

// Probability that each line is upside down. The batches are shared among the workers (one
// per set of line nets, each running its nets on one thread).
std::vector<float> UpsideDownProbabilities(std::vector<LineNets> &workers,
                                           const std::vector<cv::Mat> &lines);

// Greedy CTC decoding of a T x classes probability matrix: the best class per column,
// repeats merged, blanks (class 0) dropped, and spaces at either end left out.
LineReading DecodeCtc(const cv::Mat &probabilities, const std::vector<std::string> &characters);

// The reading of each line, the batches shared among the workers as above.
std::vector<LineReading> RecognizeLines(std::vector<LineNets> &workers,
                                        const std::vector<cv::Mat> &lines,
                                        const std::vector<std::string> &characters);

}  // namespace lexicore

// The three networks of the neural recogniser and its character list.
#pragma once

#include <opencv2/dnn.hpp>
#include <string>
#include <vector>

namespace lexicore {

// The nets that read one line at a time; each line worker has its own, since a net is not
// re-entrant.
struct LineNets {
    cv::dnn::Net classifier;  // upright or upside down
    cv::dnn::Net recognizer;  // per-column character probabilities
};

struct NeuralModels {
    cv::dnn::Net detector;           // probability map of text pixels
    std::vector<LineNets> lineNets;  // one per line worker, at least one
    // Index 0 is the CTC blank; entry i (i >= 1) is characters[i - 1].
    std::vector<std::string> characters;
};

// Reads the prepared models from folder, with line nets for lineWorkers workers (at least
// one). False when a file is missing or unreadable; models is then left unchanged.
bool LoadNeuralModels(const std::string &folder, int lineWorkers, NeuralModels &models);

}  // namespace lexicore

// The three networks of the neural recogniser and its character list.
#pragma once

#include <string>
#include <vector>

#include <opencv2/dnn.hpp>

namespace lexicore {

struct NeuralModels {
    cv::dnn::Net detector;    // probability map of text pixels
    cv::dnn::Net classifier;  // upright or upside down
    cv::dnn::Net recognizer;  // per-column character probabilities
    // Index 0 is the CTC blank; entry i (i >= 1) is characters[i - 1].
    std::vector<std::string> characters;
};

// Reads the prepared models from folder. False when a file is missing or unreadable;
// models is then left unchanged.
bool LoadNeuralModels(const std::string &folder, NeuralModels &models);

}  // namespace lexicore

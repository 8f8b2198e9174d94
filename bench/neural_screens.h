// Rendered 1280 x 720 screenshots with about ten lines of mixed sizes and languages, the
// same for every run, and the texts they show.
#pragma once

#include <opencv2/core.hpp>
#include <string>
#include <vector>

struct BenchScreen {
    cv::Mat bgr;
    std::vector<std::string> lines;  // UTF-8, the text of each drawn line
};

std::vector<BenchScreen> BenchScreens();

// How many of the expected lines appear exactly as a "text" of the engine's JSON.
int LinesReadExactly(const std::string &json, const std::vector<std::string> &expected);

// Rendered pictures with known text for the neural benchmark, the same for every run: full
// 1280 x 720 screens of 10 to 55 lines in one to three columns, and small regions of about
// 400 x 120 with one or two lines, as scripts read them in loops.
#pragma once

#include <opencv2/core.hpp>
#include <string>
#include <vector>

struct BenchScreen {
    std::string name;  // file name, "full..." or "small..."
    cv::Mat bgr;
    std::vector<std::string> lines;  // UTF-8, the text of each drawn line
};

std::vector<BenchScreen> BenchScreens();

// How many of the expected lines appear exactly as a "text" of the engine's JSON.
int LinesReadExactly(const std::string &json, const std::vector<std::string> &expected);

// vantor-cli end to end: a picture file in, the engine's JSON out.
#include <gtest/gtest.h>

#include <cstdio>
#include <opencv2/imgcodecs.hpp>
#include <string>

#include "tests/support/rendered_screen.h"

namespace {

// Only standard output comes through the pipe; a command that wants standard error as well must
// redirect it with 2>&1. The exit status is dropped, and a pipe that cannot be opened gives an
// empty string.
std::string OutputOf(const std::string &command) {
    std::string output;
    FILE *pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return output;
    char buffer[4096];
    size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, got);
    pclose(pipe);
    return output;
}

TEST(VantorCli, PrintsTheLinesOfAPictureFile) {
    const std::string path = ::testing::TempDir() + "vantor_cli_screen.png";
    cv::imwrite(
        path, RenderScreen(
                  {480, 160}, cv::Scalar(255, 255, 255),
                  {{"Command line", {20, 20}, 24, cv::Scalar(0, 0, 0), cv::Scalar(-1, 0, 0)},
                   {"神经网络文字识别", {20, 80}, 24, cv::Scalar(0, 0, 0), cv::Scalar(-1, 0, 0)}}));
    const std::string output = OutputOf(std::string(VANTOR_CLI) + " '" + path + "' --padding 20");
    EXPECT_EQ(TextsOf(output), (std::vector<std::string>{"Command line", "神经网络文字识别"}))
        << output;

    // --timings adds the engine's times and line count on standard error, the JSON unchanged.
    const std::string timed =
        OutputOf(std::string(VANTOR_CLI) + " '" + path + "' --padding 20 --timings 2>&1");
    // The first output is compared without its last character, so only the JSON before it has to
    // reappear in the mixed stream.
    EXPECT_NE(timed.find(output.substr(0, output.size() - 1)), std::string::npos) << timed;
    const size_t at = timed.find("detection ");
    ASSERT_NE(at, std::string::npos) << timed;
    double detect = -1, classify = -1, recognise = -1;
    int lines = -1;
    // Parsing starts at the found offset because the JSON shares the string with the timings; 4
    // means that every field was converted.
    ASSERT_EQ(std::sscanf(timed.c_str() + at,
                          "detection %lf ms, classification %lf ms, recognition %lf ms, %d lines",
                          &detect, &classify, &recognise, &lines),
              4)
        << timed;
    EXPECT_GT(detect, 0);
    EXPECT_GE(classify, 0);
    EXPECT_GT(recognise, 0);
    // One line for each of the two texts drawn.
    EXPECT_EQ(lines, 2);
    std::remove(path.c_str());
}

}  // namespace

// vantor-cli end to end: a picture file in, the engine's JSON out.
#include <gtest/gtest.h>

#include <cstdio>
#include <opencv2/imgcodecs.hpp>
#include <string>

#include "tests/support/rendered_screen.h"

namespace {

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
    std::remove(path.c_str());
}

}  // namespace

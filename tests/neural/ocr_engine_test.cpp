// The neural recogniser on rendered screen pictures.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../lexicore/test_support.h"
#include "lexicore.h"
#include "rendered_screen.h"

#include <opencv2/imgcodecs.hpp>

namespace {

const cv::Scalar kWhite(255, 255, 255), kBlack(0, 0, 0), kNoBar(-1, 0, 0);

struct Settings {
    int padding = 50;
    int maxSideLen = 0;
    float boxScore = 0.6f;
    float boxThresh = 0.3f;
    float clipRatio = 2.0f;
    bool angleVote = true;
    bool directionDetect = true;
};

class NeuralOcr : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_EQ(initocr(LEXICORE_TEST_MODES, 4), LC_TRUE); }

    // The engine's JSON for the part (left, top, width, height) of a picture.
    static std::string Read(const cv::Mat &bgr, const Settings &s, cv::Rect part = {}) {
        if (part.area() == 0) part = cv::Rect(0, 0, bgr.cols, bgr.rows);
        const std::vector<unsigned char> pixels = ToEnginePixels(bgr);
        EngineBuffer<char> text;
        text.data = ocr(pixels.data(), part.x, part.y, part.width, part.height, 4 * bgr.cols, 0,
                        s.padding, s.maxSideLen, s.boxScore, s.boxThresh, s.clipRatio,
                        s.angleVote, s.directionDetect);
        EXPECT_NE(text.data, nullptr);
        return text.data != nullptr ? std::string(text.data) : std::string();
    }
};

TEST_F(NeuralOcr, Explore) {
    const cv::Mat screen = RenderScreen(
        {640, 240}, kWhite,
        {{"Grey two forty", {20, 20}, 24, cv::Scalar(240, 240, 240), kNoBar},
         {"Grey two four two", {20, 60}, 24, cv::Scalar(242, 242, 242), kNoBar},
         {"Grey two four four", {20, 100}, 24, cv::Scalar(244, 244, 244), kNoBar},
         {"Grey two four five", {20, 140}, 24, cv::Scalar(245, 245, 245), kNoBar},
         {"Upside down line", {320, 180}, 24, kBlack, kNoBar, true}});
    for (float t : {0.3f, 0.6f, 0.9f}) {
        for (int dd : {0, 1}) {
            Settings s;
            s.angleVote = false;
            s.boxThresh = t;
            s.directionDetect = dd;
            std::printf("%.2f %d %s\n", t, dd, Read(screen, s).c_str());
        }
    }
}

}  // namespace

// Lines read in batches give the readings each line gets alone.
#include <gtest/gtest.h>

#include <opencv2/imgproc.hpp>
#include <string>
#include <vector>

#include "neural_models.h"
#include "tests/support/rendered_screen.h"
#include "text_recognition.h"

namespace {

// Reads the same cut-out lines twice, in one call over two workers and then one by one, and
// compares text, score and direction line by line. This catches a batch that mixes up the order of
// its results or lets the padding of a short line change its reading.
TEST(LineBatches, BatchedReadingsEqualSingleLineReadings) {
    lexicore::NeuralModels models;
    ASSERT_TRUE(lexicore::LoadNeuralModels(LEXICORE_TEST_MODES, 2, models));
    // Mixed widths, some sharing a padded width (so that batches of several form) and some
    // alone; one line twice.
    const char *const texts[] = {"OK",
                                 "Cancel",
                                 "保存成功",
                                 "Apply",
                                 "Gold 35620",
                                 "Level 12 done",
                                 "用户名或密码错误",
                                 "Press Enter to continue",
                                 "OK",
                                 "Connection established at 10:42 on port 8080"};
    std::vector<cv::Mat> lines;
    for (const char *text : texts) {
        const cv::Mat drawn =
            RenderScreen({900, 40}, cv::Scalar(250, 250, 250),
                         {{text, {4, 4}, 24, cv::Scalar(20, 20, 20), cv::Scalar(-1, 0, 0)}});
        // Cut as the detector would: the ink with a small margin.
        cv::Mat grey, ink;
        cv::cvtColor(drawn, grey, cv::COLOR_BGR2GRAY);
        // Ink is drawn at 20 on 250, so 128 lies between the two, and the lighter rims of the
        // glyphs fall on one side or the other.
        cv::findNonZero(grey < 128, ink);
        const cv::Rect bounds = cv::boundingRect(ink);
        // Four pixels are added left and right while the full height is kept: ink from x 6 with a
        // width of 30 gives x 2 and a width of 38. OpenCV throws if the cut leaves the canvas, so
        // text must not be drawn closer than four pixels to the side. The clone holds its own
        // compact pixels instead of a view into the wide canvas.
        lines.push_back(drawn(cv::Rect(bounds.x - 4, 0, bounds.width + 8, drawn.rows)).clone());
    }
    // Batched over two workers; each line alone through a single worker.
    lexicore::NeuralModels alone;
    ASSERT_TRUE(lexicore::LoadNeuralModels(LEXICORE_TEST_MODES, 1, alone));
    std::vector<lexicore::LineNets> &single = alone.lineNets;
    const std::vector<lexicore::LineReading> batched =
        lexicore::RecognizeLines(models.lineNets, lines, models.characters);
    // Has to stop the test on failure, since the loop indexes batched by the position in lines.
    ASSERT_EQ(batched.size(), lines.size());
    for (size_t i = 0; i < lines.size(); ++i) {
        const lexicore::LineReading own =
            lexicore::RecognizeLines(single, {lines[i]}, models.characters).at(0);
        EXPECT_EQ(batched[i].text, own.text) << texts[i];
        // Scores get a tolerance because floating-point sums can differ slightly with the shape of
        // the batch. Texts must be equal.
        EXPECT_NEAR(batched[i].score, own.score, 1e-5) << texts[i];
    }
    // Equality alone would also hold if both ways were wrong alike, so two readings are compared
    // with what was drawn.
    EXPECT_EQ(batched[2].text, "保存成功");
    EXPECT_EQ(batched[7].text, "Press Enter to continue");

    // The direction net gets the same treatment: one probability per line, in the order of the
    // lines.
    const std::vector<float> directions = lexicore::UpsideDownProbabilities(models.lineNets, lines);
    ASSERT_EQ(directions.size(), lines.size());
    for (size_t i = 0; i < lines.size(); ++i)
        EXPECT_NEAR(directions[i], lexicore::UpsideDownProbabilities(single, {lines[i]}).at(0),
                    1e-5)
            << texts[i];
    // No lines give an empty result and no error.
    EXPECT_TRUE(lexicore::RecognizeLines(single, {}, models.characters).empty());
}

}  // namespace

namespace {

// Class 0 is the blank and class k stands for characters[k - 1]. For 1, 1, 0, 1, 2 the first two
// steps merge to one a, the blank lets the next a count again, and b follows: "aab". Spaces inside
// the text stay, those at its ends go, and a reading with no text left scores 0 instead of
// dividing by nothing.
TEST(DecodeCtc, MergesRepeatsDropsBlanksAndEdgeSpaces) {
    const std::vector<std::string> characters = {"a", "b", " "};  // classes 1, 2, 3
    struct Case {
        const char *what;
        std::vector<int> best;  // best class per column
        std::string text;
        float score;
    } cases[] = {
        {"repeats merged, blank separates", {1, 1, 0, 1, 2}, "aab", 0.8f},
        {"spaces at both ends left out", {3, 0, 1, 3, 2, 3, 3}, "a b", 0.8f},
        {"only spaces", {3, 0, 3}, "", 0.0f},
        {"only blanks", {0, 0}, "", 0.0f},
    };
    for (const Case &c : cases) {
        // One row per step along the line, one column per class. The filler of 0.05 is below the
        // 0.8 set next, so the intended class wins its row. Every winner has 0.8, so the expected
        // score is 0.8 however many steps count.
        cv::Mat probabilities(static_cast<int>(c.best.size()), 4, CV_32F, cv::Scalar(0.05f));
        for (int t = 0; t < probabilities.rows; ++t)
            probabilities.at<float>(t, c.best[static_cast<size_t>(t)]) = 0.8f;
        const lexicore::LineReading reading = lexicore::DecodeCtc(probabilities, characters);
        EXPECT_EQ(reading.text, c.text) << c.what;
        EXPECT_NEAR(reading.score, c.score, 1e-6) << c.what;
    }
}

}  // namespace

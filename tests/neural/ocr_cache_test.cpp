// A re-run that the cache serves gives what an uncached run gives.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "neural_models.h"
#include "neural_pipeline.h"
#include "tests/support/rendered_screen.h"

namespace {

// The bar value has a negative first channel, so it can't be taken for a real colour.
const cv::Scalar kBlack(0, 0, 0), kNoBar(-1, 0, 0);

// Each case fills a cache with one run, changes one option and runs again on the same picture. The
// result must equal a run without a cache, which shows whether a stored stage was reused after an
// option it depends on had changed.
TEST(OcrCache, ReRunsEqualUncachedRuns) {
    lexicore::NeuralModels models;
    ASSERT_TRUE(lexicore::LoadNeuralModels(LEXICORE_TEST_MODES, 2, models));
    const cv::Mat screen =
        RenderScreen({640, 240}, cv::Scalar(255, 255, 255),
                     {{"Settings saved to disk", {20, 20}, 24, kBlack, kNoBar},
                      {"神经网络文字识别", {20, 80}, 28, kBlack, kNoBar},
                      {"Upside down line", {300, 160}, 24, kBlack, kNoBar, true},
                      {"faint", {520, 30}, 12, cv::Scalar(180, 180, 180), kNoBar}});
    lexicore::OcrOptions first;
    first.padding = 50;
    first.directionDetect = true;
    struct Case {
        const char *what;
        // Lambdas without captures convert to this plain function pointer.
        void (*change)(lexicore::OcrOptions &);
    } cases[] = {
        {"box score", [](lexicore::OcrOptions &o) { o.detection.boxScore = 0.8f; }},
        {"box threshold", [](lexicore::OcrOptions &o) { o.detection.boxThresh = 0.5f; }},
        {"clip ratio", [](lexicore::OcrOptions &o) { o.detection.clipRatio = 1.4f; }},
        {"angle vote", [](lexicore::OcrOptions &o) { o.angleVote = true; }},
        {"no direction", [](lexicore::OcrOptions &o) { o.directionDetect = false; }},
        {"padding (detector input changes)", [](lexicore::OcrOptions &o) { o.padding = 10; }},
        {"max side (detector input changes)",
         [](lexicore::OcrOptions &o) { o.detection.maxSideLen = 320; }},
        {"nothing", [](lexicore::OcrOptions &) {}},
    };
    for (const Case &c : cases) {
        // A new cache per case, so what one case stored can't serve the next.
        lexicore::OcrCache cache;
        lexicore::OcrOptions second = first;
        c.change(second);
        // The result is dropped: this run is there to fill the cache.
        lexicore::ReadText(models, screen, first, &cache);
        lexicore::OcrTimings timings;
        const std::string cached =
            lexicore::OcrLinesToJson(lexicore::ReadText(models, screen, second, &cache, &timings));
        const std::string fresh =
            lexicore::OcrLinesToJson(lexicore::ReadText(models, screen, second));
        EXPECT_EQ(cached, fresh) << c.what;
        // An empty result is "[]", two characters long. More than that means at least one line was
        // read, so two empty answers can't pass as equal.
        EXPECT_GT(fresh.size(), 2u) << c.what;
        // Each line is one JSON object and no text drawn here has a brace, so counting '{' counts
        // the lines.
        EXPECT_EQ(timings.lines, static_cast<int>(std::count(fresh.begin(), fresh.end(), '{')))
            << c.what;
    }

    // Other pixels, same settings: nothing of the first picture is reused.
    lexicore::OcrCache cache;
    lexicore::ReadText(models, screen, first, &cache);
    // The clone is needed because copies of a cv::Mat share pixels, and painting would otherwise
    // change screen too.
    cv::Mat changed = screen.clone();
    // Paints over the Chinese line drawn at (20, 80). Size and settings are those of the first
    // run, so the pixels are all that tells the two pictures apart.
    changed(cv::Rect(20, 80, 300, 60)).setTo(cv::Scalar(255, 255, 255));
    EXPECT_EQ(lexicore::OcrLinesToJson(lexicore::ReadText(models, changed, first, &cache)),
              lexicore::OcrLinesToJson(lexicore::ReadText(models, changed, first)));
}

}  // namespace

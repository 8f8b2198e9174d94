// The engine's own executor against OpenCV's forward of the same prepared nets (the plain
// reference), on random input of several sizes, through one net each, and in batches.
#include "plan_net.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <opencv2/dnn.hpp>
#include <random>
#include <string>
#include <vector>

#include "neural_models.h"
#include "tests/support/rendered_screen.h"

namespace {

const std::string kModes = std::string(LEXICORE_TEST_MODES) + "/";

lexicore::Tensor RandomInput(int n, int h, int w, unsigned seed) {
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> value(-1.0f, 1.0f);
    lexicore::Tensor t{n, h, w, 3, {}};
    t.data.resize(t.size());
    for (float &v : t.data) v = value(random);
    return t;
}

// Item `item` of an NHWC batch as OpenCV's 1 x 3 x h x w blob.
cv::Mat NchwBlob(const lexicore::Tensor &t, int item) {
    const int shape[] = {1, 3, t.h, t.w};
    cv::Mat blob(4, shape, CV_32F);
    float *out = blob.ptr<float>();
    const float *in = t.data.data() + static_cast<size_t>(item) * t.h * t.w * 3;
    for (int c = 0; c < 3; ++c)
        for (int i = 0; i < t.h * t.w; ++i) out[c * t.h * t.w + i] = in[i * 3 + c];
    return blob;
}

// Largest difference between item `item` of the executor's NHWC output and OpenCV's output
// (N x C x H x W for the detector, N x ... x C with the channels last otherwise).
float LargestDifference(const lexicore::Tensor &ours, int item, const cv::Mat &theirs,
                        bool channelsFirst) {
    const size_t per = ours.size() / static_cast<size_t>(ours.n);
    EXPECT_EQ(per, theirs.total());
    if (per != theirs.total()) return INFINITY;
    const float *a = ours.data.data() + item * per;
    const float *b = theirs.ptr<float>();
    const size_t pixels = static_cast<size_t>(ours.h) * ours.w;
    float worst = 0;
    for (size_t i = 0; i < per; ++i) {
        // Channel-first reference index of the NHWC element i.
        const size_t j = channelsFirst ? (i % ours.c) * pixels + i / ours.c : i;
        worst = std::max(worst, std::abs(a[i] - b[j]));
    }
    return worst;
}

TEST(PlanNet, MatchesOpenCvOnRandomInput) {
    struct Case {
        const char *model;
        const char *plan;
        bool channelsFirst;  // the reference keeps channels first (the detector's map)
        std::vector<std::array<int, 3>> shapes;  // batch, height, width, run one after another
    } cases[] = {
        {"ch_PP-OCRv4_det_infer.onnx",
         lexicore::kDetectorPlan,
         true,
         {{1, 96, 160}, {1, 320, 224}, {1, 96, 160}}},
        {"ch_ppocr_mobile_v2.0_cls_infer.onnx",
         lexicore::kClassifierPlan,
         false,
         {{1, 48, 192}, {3, 48, 192}}},
        {"ch_PP-OCRv4_rec_infer.onnx",
         lexicore::kRecognizerPlan,
         false,
         {{1, 48, 320}, {2, 48, 96}, {1, 48, 1024}, {1, 48, 320}}},
    };
    unsigned seed = 1;
    for (const Case &c : cases) {
        lexicore::PlanNet net;
        ASSERT_TRUE(net.Load(kModes + c.plan)) << c.plan;
        cv::dnn::Net reference = cv::dnn::readNetFromONNX(kModes + c.model);
        for (const auto &[n, h, w] : c.shapes) {
            const lexicore::Tensor input = RandomInput(n, h, w, seed++);
            const lexicore::Tensor output = net.Run(input);
            ASSERT_EQ(output.n, n) << c.plan;
            for (int item = 0; item < n; ++item) {
                reference.setInput(NchwBlob(input, item));
                const cv::Mat expected = reference.forward();
                const float d = LargestDifference(output, item, expected, c.channelsFirst);
                EXPECT_LT(d, 2e-4f)
                    << c.plan << " " << n << "x" << h << "x" << w << " item " << item;
            }
        }
    }
}

// A rendered screen as the detector's input: unlike noise, it gives a map with text, so the
// comparison covers probabilities away from 0 and 1.
TEST(PlanNet, DetectorMatchesOpenCvOnAScreen) {
    const cv::Mat screen = RenderScreen(
        {320, 160}, cv::Scalar(250, 250, 250),
        {{"Detector check", {20, 20}, 24, cv::Scalar(0, 0, 0), cv::Scalar(-1, 0, 0)},
         {"文字识别", {40, 90}, 28, cv::Scalar(30, 30, 30), cv::Scalar(200, 160, 90)}});
    lexicore::Tensor input{1, screen.rows, screen.cols, 3, {}};
    input.data.resize(input.size());
    for (size_t i = 0; i < input.size(); ++i)
        input.data[i] = static_cast<float>(screen.data[i]) / 127.5f - 1.0f;
    lexicore::PlanNet net;
    ASSERT_TRUE(net.Load(kModes + lexicore::kDetectorPlan));
    const lexicore::Tensor output = net.Run(input);
    cv::dnn::Net reference = cv::dnn::readNetFromONNX(kModes + "ch_PP-OCRv4_det_infer.onnx");
    reference.setInput(NchwBlob(input, 0));
    const cv::Mat expected = reference.forward();
    EXPECT_LT(LargestDifference(output, 0, expected, true), 2e-4f);
    const auto [low, high] = std::minmax_element(output.data.begin(), output.data.end());
    EXPECT_LT(*low, 0.1f);
    EXPECT_GT(*high, 0.9f);  // text was found
}

TEST(PlanNet, RefusesUnusablePlans) {
    lexicore::PlanNet net;
    EXPECT_FALSE(net.Load(kModes + "no-such.plan"));
    EXPECT_FALSE(net.Load(kModes + "ppocr_keys_v1.txt"));
    EXPECT_TRUE(net.empty());
}

}  // namespace

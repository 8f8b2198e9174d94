// thresoldImage against OpenCV called directly on the same pixels.
#include <gtest/gtest.h>

#include <opencv2/imgproc.hpp>

#include "lexicore.h"
#include "tests/support/engine_handles.h"

namespace {

// R, G, B, x pixels with a gradient and some noise, so every type has work to do.
cv::Mat Fixture(int width, int height) {
    cv::Mat rgbx(height, width, CV_8UC4);
    // A fixed seed gives the same noise on every run, so a failure can be repeated.
    cv::RNG rng(7);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            rgbx.at<cv::Vec4b>(y, x) =
                cv::Vec4b(cv::saturate_cast<uchar>(x * 255 / width + rng.uniform(-20, 20)),
                          cv::saturate_cast<uchar>(y * 255 / height + rng.uniform(-20, 20)),
                          cv::saturate_cast<uchar>(rng.uniform(0, 256)), 0xAB);
    return rgbx;
}

// The expected answer: grey from R, G, B order with the fourth byte ignored, then one fixed call
// to OpenCV. The type goes through unchanged, including the flag values 8 and 16.
cv::Mat Reference(const cv::Mat &rgbx, int type, double threshold, double maximum) {
    cv::Mat grey, out;
    cv::cvtColor(rgbx, grey, cv::COLOR_RGBA2GRAY);
    cv::threshold(grey, out, threshold, maximum, type);
    return out;
}

}  // namespace

TEST(Threshold, EveryTypeMatchesOpenCv) {
    const cv::Mat rgbx = Fixture(37, 23);
    MatrixPtr matrix(newMat(rgbx.data, rgbx.cols, rgbx.rows, static_cast<int>(rgbx.step), 4));
    ASSERT_TRUE(matrix);
    // Types 8 (Otsu) and 16 (triangle) work out the threshold from the picture, so the 0 given
    // with them has no effect. The last case has a maximum of 200, which shows that the argument
    // is used and not a constant 255.
    const struct {
        int type;
        double threshold, maximum;
    } cases[] = {{0, 150, 255}, {1, 150, 255}, {2, 100, 255}, {3, 120, 255},
                 {4, 120, 255}, {8, 0, 255},   {16, 0, 255},  {0, 90, 200}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.type);
        EngineBuffer<unsigned char> result;
        result.data =
            thresoldImage(c.type, matrix.get(), c.threshold, c.maximum, rgbx.cols, rgbx.rows);
        ASSERT_NE(result.data, nullptr);
        const cv::Mat expected = Reference(rgbx, c.type, c.threshold, c.maximum);
        // This wraps the engine's buffer without copying: one byte per pixel, rows packed at 37
        // bytes. It is valid as long as result is alive.
        const cv::Mat actual(rgbx.rows, rgbx.cols, CV_8UC1, result.data);
        EXPECT_EQ(cv::countNonZero(expected != actual), 0);
    }
}

TEST(Threshold, MaskTypeAndUnknownTypesGiveNoChange) {
    const cv::Mat rgbx = Fixture(8, 8);
    MatrixPtr matrix(newMat(rgbx.data, 8, 8, static_cast<int>(rgbx.step), 4));
    // 7 is OpenCV's mask for the type bits, and 5 and 6 name no type. 9 and 24 combine flags: Otsu
    // with inversion, and Otsu with triangle. The engine answers null to these as well.
    for (int type : {7, 5, 6, -1, 9, 24, 32}) {
        SCOPED_TRACE(type);
        EXPECT_EQ(thresoldImage(type, matrix.get(), 100, 255, 8, 8), nullptr);
    }
}

TEST(Threshold, RegionIsTheTopLeftPartAndNeverBeyondTheMatrix) {
    const cv::Mat rgbx = Fixture(20, 10);
    MatrixPtr matrix(newMat(rgbx.data, 20, 10, static_cast<int>(rgbx.step), 4));
    EXPECT_EQ(thresoldImage(0, matrix.get(), 100, 255, 21, 10), nullptr);
    EXPECT_EQ(thresoldImage(0, matrix.get(), 100, 255, 20, 0), nullptr);
    EngineBuffer<unsigned char> part;
    part.data = thresoldImage(0, matrix.get(), 100, 255, 5, 4);
    ASSERT_NE(part.data, nullptr);
    // The width of 5 comes before the height of 4 in the engine call, but cv::Mat takes rows
    // first, hence (4, 5) below.
    const cv::Mat expected = Reference(rgbx(cv::Rect(0, 0, 5, 4)), 0, 100, 255);
    EXPECT_EQ(cv::countNonZero(expected != cv::Mat(4, 5, CV_8UC1, part.data)), 0);
}

TEST(Threshold, ThreeBytePixelsAndPaddedRows) {
    // The background has a grey value of about 67 and the one pixel about 178, so the threshold of
    // 128 parts them clearly.
    cv::Mat rgb(6, 5, CV_8UC3, cv::Scalar(200, 10, 10));
    rgb.at<cv::Vec3b>(2, 3) = cv::Vec3b(10, 250, 250);
    // If the stride were ignored, the second row would start at the padding byte and read (238,
    // 200, 10), about 190 in grey, giving 255 where 0 is expected.
    std::vector<unsigned char> padded(6 * 16, 0xEE);  // 15 bytes of pixels + 1 of padding
    for (int y = 0; y < 6; ++y) std::memcpy(&padded[static_cast<size_t>(y) * 16], rgb.ptr(y), 15);
    MatrixPtr matrix(newMat(padded.data(), 5, 6, 16, 3));
    ASSERT_TRUE(matrix);
    EngineBuffer<unsigned char> result;
    result.data = thresoldImage(0, matrix.get(), 128, 255, 5, 6);
    ASSERT_NE(result.data, nullptr);
    // The result has no padding: row 2, column 3 is at 2 * 5 + 3 = 13.
    for (int i = 0; i < 30; ++i) EXPECT_EQ(result.data[i], i == 2 * 5 + 3 ? 255 : 0) << i;
}

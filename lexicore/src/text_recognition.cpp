#include "text_recognition.h"

#include <algorithm>
#include <cmath>
#include <opencv2/imgproc.hpp>

namespace lexicore {

namespace {

constexpr int kLineHeight = 48;
constexpr int kClassifierWidth = 192;
constexpr int kWidthStep = 8;  // the recogniser reads one column per 8 input pixels

float Distance(const cv::Point2f &a, const cv::Point2f &b) {
    return std::hypot(a.x - b.x, a.y - b.y);
}

// The line scaled to the given height (width following), values mapped to -1..1, and
// padded with zeros on the right up to paddedWidth, as a 1 x 3 x H x W blob.
cv::Mat LineBlob(const cv::Mat &line, int height, int width, int paddedWidth) {
    cv::Mat resized;
    cv::resize(line, resized, cv::Size(width, height), 0, 0, cv::INTER_CUBIC);
    cv::Mat scaled;
    resized.convertTo(scaled, CV_32FC3, 2.0 / 255.0, -1.0);
    cv::Mat padded = cv::Mat::zeros(height, paddedWidth, CV_32FC3);
    scaled.copyTo(padded(cv::Rect(0, 0, width, height)));
    return cv::dnn::blobFromImage(padded);
}

int ScaledWidth(const cv::Mat &line, int height) {
    const double ratio = static_cast<double>(line.cols) / std::max(1, line.rows);
    return std::max(1, static_cast<int>(std::ceil(height * ratio)));
}

}  // namespace

cv::Mat CropLine(const cv::Mat &bgr, const Quad &quad) {
    const float width = std::max(Distance(quad[0], quad[1]), Distance(quad[2], quad[3]));
    const float height = std::max(Distance(quad[0], quad[3]), Distance(quad[1], quad[2]));
    const int w = std::max(1, static_cast<int>(width));
    const int h = std::max(1, static_cast<int>(height));
    const cv::Point2f target[4] = {{0, 0},
                                   {static_cast<float>(w), 0},
                                   {static_cast<float>(w), static_cast<float>(h)},
                                   {0, static_cast<float>(h)}};
    const cv::Mat transform = cv::getPerspectiveTransform(quad.data(), target);
    cv::Mat line;
    cv::warpPerspective(bgr, line, transform, cv::Size(w, h), cv::INTER_CUBIC,
                        cv::BORDER_REPLICATE);
    if (static_cast<float>(h) >= 1.5f * static_cast<float>(w))
        cv::rotate(line, line, cv::ROTATE_90_COUNTERCLOCKWISE);
    return line;
}

float UpsideDownProbability(cv::dnn::Net &classifier, const cv::Mat &line) {
    const int width = std::min(kClassifierWidth, ScaledWidth(line, kLineHeight));
    classifier.setInput(LineBlob(line, kLineHeight, width, kClassifierWidth));
    const cv::Mat output = classifier.forward();
    return output.ptr<float>()[1];
}

LineReading DecodeCtc(const cv::Mat &probabilities, const std::vector<std::string> &characters) {
    LineReading reading;
    int previous = 0;
    double sum = 0;
    int count = 0;
    for (int t = 0; t < probabilities.rows; ++t) {
        const float *row = probabilities.ptr<float>(t);
        const int best = static_cast<int>(std::max_element(row, row + probabilities.cols) - row);
        if (best != 0 && best != previous && static_cast<size_t>(best) <= characters.size()) {
            reading.text += characters[static_cast<size_t>(best) - 1];
            sum += row[best];
            ++count;
        }
        previous = best;
    }
    reading.score = count > 0 ? static_cast<float>(sum / count) : 0.0f;
    return reading;
}

LineReading RecognizeLine(cv::dnn::Net &recognizer, const cv::Mat &line,
                          const std::vector<std::string> &characters) {
    const int width = ScaledWidth(line, kLineHeight);
    const int padded = (width + kWidthStep - 1) / kWidthStep * kWidthStep;
    recognizer.setInput(LineBlob(line, kLineHeight, width, padded));
    const cv::Mat output = recognizer.forward();  // 1 x T x classes
    CV_Assert(output.dims == 3 && static_cast<size_t>(output.size[2]) == characters.size() + 1);
    const cv::Mat probabilities(output.size[1], output.size[2], CV_32F,
                                const_cast<float *>(output.ptr<float>()));
    return DecodeCtc(probabilities, characters);
}

}  // namespace lexicore

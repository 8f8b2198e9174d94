#include "text_recognition.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <opencv2/imgproc.hpp>

namespace lexicore {

namespace {

constexpr int kLineHeight = 48;
constexpr int kClassifierWidth = 192;
constexpr size_t kBatchLines = 8;

float Distance(const cv::Point2f &a, const cv::Point2f &b) {
    return std::hypot(a.x - b.x, a.y - b.y);
}

int ScaledWidth(const cv::Mat &line, int height) {
    const double ratio = static_cast<double>(line.cols) / std::max(1, line.rows);
    return std::max(1, static_cast<int>(std::ceil(height * ratio)));
}

// Writes the line, scaled to kLineHeight x width and mapped to -1..1, into slot `slot` of an
// n x kLineHeight x paddedWidth x 3 batch whose padding is zero.
void PutLine(const cv::Mat &line, int width, int paddedWidth, int slot, Tensor &batch) {
    cv::Mat resized;
    cv::resize(line, resized, cv::Size(width, kLineHeight), 0, 0, cv::INTER_CUBIC);
    for (int y = 0; y < kLineHeight; ++y) {
        const unsigned char *row = resized.ptr<unsigned char>(y);
        float *out =
            batch.data.data() + (static_cast<size_t>(slot) * kLineHeight + static_cast<size_t>(y)) *
                                    static_cast<size_t>(paddedWidth) * 3;
        for (int i = 0; i < width * 3; ++i)
            out[i] = static_cast<float>(row[i]) * (2.0f / 255.0f) - 1.0f;
    }
}

Tensor ZeroBatch(size_t lines, int width) {
    Tensor batch{static_cast<int>(lines), kLineHeight, width, 3, {}};
    batch.data.assign(batch.size(), 0.0f);
    return batch;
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

int PaddedLineWidth(int width) {
    const int step = width <= 256 ? 32 : width <= 1024 ? 64 : 128;
    return std::max(32, (width + step - 1) / step * step);
}

std::vector<float> UpsideDownProbabilities(PlanNet &classifier, const std::vector<cv::Mat> &lines) {
    std::vector<float> upsideDown(lines.size(), 0.0f);
    for (size_t first = 0; first < lines.size(); first += 2 * kBatchLines) {
        const size_t count = std::min(2 * kBatchLines, lines.size() - first);
        Tensor batch = ZeroBatch(count, kClassifierWidth);
        for (size_t k = 0; k < count; ++k) {
            const cv::Mat &line = lines[first + k];
            const int width = std::min(kClassifierWidth, ScaledWidth(line, kLineHeight));
            PutLine(line, width, kClassifierWidth, static_cast<int>(k), batch);
        }
        const Tensor &output = classifier.Run(std::move(batch));
        CV_Assert(output.c == 2 && static_cast<size_t>(output.n) == count);
        for (size_t k = 0; k < count; ++k) upsideDown[first + k] = output.data[2 * k + 1];
    }
    return upsideDown;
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

std::vector<LineReading> RecognizeLines(PlanNet &recognizer, const std::vector<cv::Mat> &lines,
                                        const std::vector<std::string> &characters) {
    std::vector<int> widths, padded;
    for (const cv::Mat &line : lines) {
        widths.push_back(ScaledWidth(line, kLineHeight));
        padded.push_back(PaddedLineWidth(widths.back()));
    }
    // By padded width (the aspect ratio), so that each batch holds lines of one width.
    std::vector<size_t> order(lines.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return padded[a] < padded[b]; });
    std::vector<LineReading> readings(lines.size());
    for (size_t first = 0; first < order.size();) {
        const int width = padded[order[first]];
        size_t count = 1;
        while (first + count < order.size() && count < kBatchLines &&
               padded[order[first + count]] == width)
            ++count;
        Tensor batch = ZeroBatch(count, width);
        for (size_t k = 0; k < count; ++k) {
            const size_t i = order[first + k];
            PutLine(lines[i], widths[i], width, static_cast<int>(k), batch);
        }
        const Tensor &output = recognizer.Run(std::move(batch));  // n x 1 x T x classes
        CV_Assert(static_cast<size_t>(output.n) == count && output.h == 1 &&
                  static_cast<size_t>(output.c) == characters.size() + 1);
        for (size_t k = 0; k < count; ++k) {
            const cv::Mat probabilities(
                output.w, output.c, CV_32F,
                const_cast<float *>(output.data.data()) +
                    k * static_cast<size_t>(output.w) * static_cast<size_t>(output.c));
            readings[order[first + k]] = DecodeCtc(probabilities, characters);
        }
        first += count;
    }
    return readings;
}

}  // namespace lexicore

/*
 * Turns quads found in a picture into line images and runs batches of them through a direction
 * classifier and a character recogniser on several threads. Both batch functions take one path:
 * ZeroBatch makes the input, PutLine fills one slot per line, ForEachBatch hands the batches to
 * the workers, and results go back under the line's original index. A worker keeps to one LineNets
 * for the whole run, and the result vectors are sized beforehand, so threads write to separate
 * elements without a lock. RecognizeLines also groups the lines by padded width and has DecodeCtc
 * turn each line's output into text.
 */
#include "text_recognition.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <exception>
#include <functional>
#include <mutex>
#include <numeric>
#include <opencv2/imgproc.hpp>
#include <thread>

#ifdef _OPENMP
#include <omp.h>
#endif

namespace lexicore {

namespace {

constexpr int kLineHeight = 48;
constexpr int kClassifierWidth = 192;
// The most lines in one recogniser batch; the classifier takes twice as many.
constexpr size_t kBatchLines = 8;

float Distance(const cv::Point2f &a, const cv::Point2f &b) {
    return std::hypot(a.x - b.x, a.y - b.y);
}

// Rounded up and at least 1, so that a very narrow line still gives cv::resize a valid width. A
// line of 100 x 20 pixels at height 48 gives 48 * 5 = 240.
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
        // Rows of all slots lie one after another, three floats to a pixel: slot 1, y 2 at padded
        // width 320 starts at (48 + 2) * 320 * 3 = 48000. The width must not exceed paddedWidth,
        // or a row would run on into the next.
        float *out =
            batch.data.data() + (static_cast<size_t>(slot) * kLineHeight + static_cast<size_t>(y)) *
                                    static_cast<size_t>(paddedWidth) * 3;
        // Byte 0 becomes -1 and 255 becomes 1, so the zero padding right of the line counts as
        // mid-grey.
        for (int i = 0; i < width * 3; ++i)
            out[i] = static_cast<float>(row[i]) * (2.0f / 255.0f) - 1.0f;
    }
}

// Runs work(nets, k) for k = 0 .. count - 1, spread over one thread per worker; each takes
// the next batch not yet taken and runs its nets single-threaded, so that the workers are
// the only level of parallelism. The first exception is passed on.
void ForEachBatch(std::vector<LineNets> &workers, size_t count,
                  const std::function<void(LineNets &, size_t)> &work) {
    // The shared counter gives out each batch number once, so a worker with quick batches simply
    // takes more of them.
    std::atomic<size_t> next{0};
    std::exception_ptr failure;
    std::mutex failureLock;
    const auto worker = [&](LineNets &nets) {
#ifdef _OPENMP
        // OpenMP keeps this setting per calling thread, so it has to be made inside each worker
        // and not once before they start.
        omp_set_num_threads(1);
#endif
        try {
            for (size_t k = next++; k < count; k = next++) work(nets, k);
        } catch (...) {
            // An exception leaving a std::thread would end the program, so it is kept for the
            // caller. Moving the counter to the end stops the other workers after the batch they
            // are on.
            std::lock_guard<std::mutex> hold(failureLock);
            if (!failure) failure = std::current_exception();
            next = count;
        }
    };
    // The calling thread serves as worker 0, so one thread fewer is started, and no more than
    // there are batches: 4 workers and 2 batches need 1 helper. The test for 0 keeps the unsigned
    // subtraction from wrapping round.
    const size_t helpers =
        std::min(workers.size(), count) > 0 ? std::min(workers.size(), count) - 1 : 0;
    std::vector<std::thread> threads;
    for (size_t k = 0; k < helpers; ++k) threads.emplace_back(worker, std::ref(workers[k + 1]));
    // Throws std::out_of_range when there are no workers, even if there is nothing to do; no
    // helper is running in that case.
    worker(workers.at(0));
    // Helpers use this function's locals by reference, so they must end before it returns or
    // throws. After the joins, failure can be read without the lock.
    for (std::thread &thread : threads) thread.join();
    if (failure) std::rethrow_exception(failure);
}

Tensor ZeroBatch(size_t lines, int width) {
    Tensor batch{static_cast<int>(lines), kLineHeight, width, 3, {}};
    batch.data.assign(batch.size(), 0.0f);
    return batch;
}

}  // namespace

cv::Mat CropLine(const cv::Mat &bgr, const Quad &quad) {
    // The longer of two opposite sides counts, so a skewed quad is stretched and not squeezed.
    const float width = std::max(Distance(quad[0], quad[1]), Distance(quad[2], quad[3]));
    const float height = std::max(Distance(quad[0], quad[3]), Distance(quad[1], quad[2]));
    const int w = std::max(1, static_cast<int>(width));
    const int h = std::max(1, static_cast<int>(height));
    // Corners go in order to top left, top right, bottom right and bottom left; a quad that starts
    // at another corner comes out turned.
    const cv::Point2f target[4] = {{0, 0},
                                   {static_cast<float>(w), 0},
                                   {static_cast<float>(w), static_cast<float>(h)},
                                   {0, static_cast<float>(h)}};
    const cv::Mat transform = cv::getPerspectiveTransform(quad.data(), target);
    cv::Mat line;
    cv::warpPerspective(bgr, line, transform, cv::Size(w, h), cv::INTER_CUBIC,
                        cv::BORDER_REPLICATE);
    // A crop 20 wide and 30 high just meets the limit and becomes 30 wide and 20 high.
    if (static_cast<float>(h) >= 1.5f * static_cast<float>(w))
        cv::rotate(line, line, cv::ROTATE_90_COUNTERCLOCKWISE);
    return line;
}

int PaddedLineWidth(int width) {
    // Examples: 300 gives 320, 513 gives 576 and 1100 gives 1152. The result is never below width,
    // which PutLine relies on.
    const int step = width <= 512 ? 32 : width <= 1024 ? 64 : 128;
    return std::max(32, (width + step - 1) / step * step);
}

std::vector<float> UpsideDownProbabilities(std::vector<LineNets> &workers,
                                           const std::vector<cv::Mat> &lines) {
    std::vector<float> upsideDown(lines.size(), 0.0f);
    const size_t perBatch = 2 * kBatchLines;
    ForEachBatch(workers, (lines.size() + perBatch - 1) / perBatch, [&](LineNets &nets, size_t b) {
        const size_t first = b * perBatch;
        const size_t count = std::min(perBatch, lines.size() - first);
        Tensor batch = ZeroBatch(count, kClassifierWidth);
        for (size_t k = 0; k < count; ++k) {
            const cv::Mat &line = lines[first + k];
            // Longer lines are squeezed to the classifier's width, shorter ones keep their
            // proportions and leave padding.
            const int width = std::min(kClassifierWidth, ScaledWidth(line, kLineHeight));
            PutLine(line, width, kClassifierWidth, static_cast<int>(k), batch);
        }
        const Tensor &output = nets.classifier.Run(std::move(batch));
        CV_Assert(output.c == 2 && static_cast<size_t>(output.n) == count);
        for (size_t k = 0; k < count; ++k) upsideDown[first + k] = output.data[2 * k + 1];
    });
    return upsideDown;
}

LineReading DecodeCtc(const cv::Mat &probabilities, const std::vector<std::string> &characters) {
    std::vector<std::pair<size_t, float>> read;  // character index, probability
    int previous = 0;
    for (int t = 0; t < probabilities.rows; ++t) {
        const float *row = probabilities.ptr<float>(t);
        const int best = static_cast<int>(std::max_element(row, row + probabilities.cols) - row);
        // Class k stands for characters[k - 1]. Best classes 0, 3, 3, 0, 3 read characters[2]
        // twice: the repeat is merged, but the blank, which also becomes previous, parts the last
        // 3 from the others.
        if (best != 0 && best != previous && static_cast<size_t>(best) <= characters.size())
            read.emplace_back(static_cast<size_t>(best) - 1, row[best]);
        previous = best;
    }
    // Spaces at either end are the margin of the crop (or the padding of a batch), not text.
    const auto isSpace = [&](const std::pair<size_t, float> &c) {
        return characters[c.first] == " ";
    };
    size_t first = 0, last = read.size();
    while (first < last && isSpace(read[first])) ++first;
    while (last > first && isSpace(read[last - 1])) --last;
    LineReading reading;
    double sum = 0;
    for (size_t i = first; i < last; ++i) {
        reading.text += characters[read[i].first];
        sum += read[i].second;
    }
    // The mean leaves out the trimmed spaces but counts those inside the text. With nothing left
    // the test avoids dividing by 0.
    reading.score =
        last > first ? static_cast<float>(sum / static_cast<double>(last - first)) : 0.0f;
    return reading;
}

std::vector<LineReading> RecognizeLines(std::vector<LineNets> &workers,
                                        const std::vector<cv::Mat> &lines,
                                        const std::vector<std::string> &characters) {
    std::vector<int> widths, padded;
    for (const cv::Mat &line : lines) {
        widths.push_back(ScaledWidth(line, kLineHeight));
        padded.push_back(PaddedLineWidth(widths.back()));
    }
    // By padded width (the aspect ratio), so that each batch holds lines of one width.
    std::vector<size_t> order(lines.size());
    // Only indices are sorted; lines, widths and padded stay in place, and order leads back to
    // them.
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return padded[a] < padded[b]; });
    struct Batch {
        size_t first, count;
        int width;
    };
    std::vector<Batch> batches;
    for (size_t first = 0; first < order.size();) {
        const int width = padded[order[first]];
        size_t same = 1;
        while (first + same < order.size() && same < kBatchLines &&
               padded[order[first + same]] == width)
            ++same;
        // Batches of 8, 4, 2 or 1 lines: few shapes, so the nets' primitives are reused.
        size_t count = 1;
        while (count * 2 <= same) count *= 2;
        batches.push_back({first, count, width});
        first += count;
    }
    // The widest batches first, so that the workers finish together.
    std::stable_sort(batches.begin(), batches.end(), [](const Batch &a, const Batch &b) {
        return a.width * static_cast<int>(a.count) > b.width * static_cast<int>(b.count);
    });
    std::vector<LineReading> readings(lines.size());
    ForEachBatch(workers, batches.size(), [&](LineNets &nets, size_t b) {
        const Batch &batch = batches[b];
        Tensor input = ZeroBatch(batch.count, batch.width);
        for (size_t k = 0; k < batch.count; ++k) {
            const size_t i = order[batch.first + k];
            PutLine(lines[i], widths[i], batch.width, static_cast<int>(k), input);
        }
        const Tensor &output = nets.recognizer.Run(std::move(input));  // n x 1 x T x classes
        CV_Assert(static_cast<size_t>(output.n) == batch.count && output.h == 1 &&
                  static_cast<size_t>(output.c) == characters.size() + 1);
        for (size_t k = 0; k < batch.count; ++k) {
            // A view of this line's T x classes block without a copy. The cast is there because
            // cv::Mat takes a non-const pointer; DecodeCtc only reads.
            const cv::Mat probabilities(
                output.w, output.c, CV_32F,
                const_cast<float *>(output.data.data()) +
                    k * static_cast<size_t>(output.w) * static_cast<size_t>(output.c));
            readings[order[batch.first + k]] = DecodeCtc(probabilities, characters);
        }
    });
    return readings;
}

}  // namespace lexicore

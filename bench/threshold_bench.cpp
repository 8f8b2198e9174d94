// thresoldImage against bare cv::threshold on the same pictures.
#include <benchmark/benchmark.h>

#include <opencv2/imgproc.hpp>

#include "lexicore.h"

namespace {

cv::Mat Picture(int width, int height) {
    cv::Mat rgbx(height, width, CV_8UC4);
    // The upper bound is exclusive, so bytes run from 0 to 255.
    cv::randu(rgbx, cv::Scalar::all(0), cv::Scalar::all(256));
    return rgbx;
}

void Engine(benchmark::State &state) {
    const cv::Mat rgbx =
        Picture(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    // Built once outside the timed loop from the picture's own row step; rgbx stays alive until
    // after delMat.
    LcMatrix *matrix = newMat(rgbx.data, rgbx.cols, rgbx.rows, static_cast<int>(rgbx.step), 4);
    for (auto _ : state) {
        unsigned char *out =
            thresoldImage(static_cast<int>(state.range(2)), matrix, 150, 255, rgbx.cols, rgbx.rows);
        benchmark::DoNotOptimize(out);
        // Each pass releases its result, so that cost is part of the measured time.
        ocFree(&out);
    }
    delMat(matrix);
}

// The same work done by hand: grey conversion and threshold.
void BareGreyAndThreshold(benchmark::State &state) {
    const cv::Mat rgbx =
        Picture(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    // Both buffers outlive the passes, so OpenCV allocates them on the first and reuses them
    // afterwards.
    cv::Mat grey, out;
    for (auto _ : state) {
        cv::cvtColor(rgbx, grey, cv::COLOR_RGBA2GRAY);
        cv::threshold(grey, out, 150, 255, static_cast<int>(state.range(2)));
        benchmark::DoNotOptimize(out.data);
    }
}

// Threshold alone on an already grey picture.
void BareThreshold(benchmark::State &state) {
    const cv::Mat rgbx =
        Picture(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    cv::Mat grey, out;
    // Converted before the loop, so the gap to BareGreyAndThreshold is the price of the grey
    // conversion.
    cv::cvtColor(rgbx, grey, cv::COLOR_RGBA2GRAY);
    for (auto _ : state) {
        cv::threshold(grey, out, 150, 255, static_cast<int>(state.range(2)));
        benchmark::DoNotOptimize(out.data);
    }
}

void Sizes(benchmark::internal::Benchmark *b) {
    // Type 0 is THRESH_BINARY and uses the given 150; 8 adds THRESH_OTSU, which computes its own
    // threshold from the histogram and ignores 150. The arguments are width, height and type, in
    // the order range(0) to range(2) reads them.
    for (int type : {0, 8}) {
        b->Args({680, 310, type});
        b->Args({1920, 1080, type});
    }
}

}  // namespace

BENCHMARK(Engine)->Apply(Sizes);
BENCHMARK(BareGreyAndThreshold)->Apply(Sizes);
BENCHMARK(BareThreshold)->Apply(Sizes);

BENCHMARK_MAIN();

// The neural recogniser end to end on rendered screenshots (CPU time of the whole process,
// all threads). With the argument
// --write-pictures=FOLDER it also writes the pictures and their texts there, so that the
// ONNX Runtime reference (onnxruntime_reference.mjs) reads the same ones.
#include <benchmark/benchmark.h>

#include <cstring>
#include <fstream>
#include <opencv2/imgcodecs.hpp>
#include <string>

#include "bench/neural_screens.h"
#include "lexicore.h"
#include "tests/support/rendered_screen.h"

namespace {

void NeuralOcr(benchmark::State &state, bool directionDetect) {
    const std::vector<BenchScreen> screens = BenchScreens();
    if (initocr(QM_BENCH_MODES, 4) != LC_TRUE) {
        state.SkipWithError("no models in " QM_BENCH_MODES);
        return;
    }
    std::vector<std::vector<unsigned char>> pixels;
    for (const BenchScreen &screen : screens) pixels.push_back(ToEnginePixels(screen.bgr));
    int exact = 0, total = 0;
    for (auto _ : state) {
        exact = total = 0;
        for (size_t i = 0; i < screens.size(); ++i) {
            char *json = ocr(pixels[i].data(), 0, 0, 1280, 720, 4 * 1280, 0, 50, 0, 0.6f, 0.3f,
                             2.0f, 1, directionDetect ? 1 : 0);
            exact += json != nullptr ? LinesReadExactly(json, screens[i].lines) : 0;
            total += static_cast<int>(screens[i].lines.size());
            ocFree(&json);
        }
    }
    state.counters["pictures"] = static_cast<double>(screens.size());
    state.counters["lines_exact"] = exact;
    state.counters["lines"] = total;
}

void WritePictures(const std::string &folder) {
    const std::vector<BenchScreen> screens = BenchScreens();
    std::ofstream list(folder + "/expected.txt", std::ios::binary);
    for (size_t i = 0; i < screens.size(); ++i) {
        const std::string name = "screen" + std::to_string(i) + ".png";
        cv::imwrite(folder + "/" + name, screens[i].bgr);
        for (const std::string &line : screens[i].lines) list << name << '\t' << line << '\n';
    }
}

}  // namespace

BENCHMARK_CAPTURE(NeuralOcr, with_direction, true)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime();
BENCHMARK_CAPTURE(NeuralOcr, without_direction, false)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime();

int main(int argc, char **argv) {
    const char *const option = "--write-pictures=";
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], option, std::strlen(option)) == 0)
            WritePictures(argv[i] + std::strlen(option));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

// One recognition test through the engine (test copy, createOcr, recognition,
// release) against the tesseract command line on the same binarised picture.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>
#include <string>

#include "testing/test_run.h"
#include "trainer/app_paths.h"

using namespace qm::trainer;
using namespace qm::testing;

namespace fs = std::filesystem;

namespace {

constexpr int kViewWidth = 680;
constexpr int kViewHeight = 310;
// More trained files than the engine keeps loaded, so each test loads afresh.
constexpr const char *kColdNames[] = {"cold1", "cold2", "cold3"};

struct Workspace {
    fs::path root = fs::temp_directory_path() / "qm_recognition_bench";
    fs::path dict = root / "fonts" / "dict.traineddata";
    fs::path page = root / "page.png";
    cv::Mat mask;  // the binarised view, 0xFF = glyph

    Workspace() {
        fs::remove_all(root);
        fs::create_directories(root / "tessdata");
        fs::create_directories(root / "fonts");
        fs::create_directories(root / "cli");
        fs::copy_file(fs::path(QM_BENCH_TESSDATA) / "eng.traineddata", dict);
        fs::copy_file(dict, root / "cli" / "dict.traineddata");
        for (const char *name : kColdNames)
            fs::copy_file(dict, root / "fonts" / (std::string(name) + ".traineddata"));
        g_tessdataDir = (root / "tessdata").wstring();

        mask = cv::Mat(kViewHeight, kViewWidth, CV_8UC1, cv::Scalar(0));
        const char *lines[] = {"THE QUICK BROWN FOX", "JUMPS OVER 13 LAZY", "DOGS 2048 TIMES"};
        for (int i = 0; i < 3; ++i)
            cv::putText(mask, lines[i], cv::Point(12, 70 + 90 * i), cv::FONT_HERSHEY_DUPLEX, 1.5,
                        cv::Scalar(255), 2, cv::LINE_AA);
        cv::threshold(mask, mask, 127, 255, cv::THRESH_BINARY);
        // The command line reads the same picture as the engine gets it: ink on paper.
        cv::Mat paper;
        cv::bitwise_not(mask, paper);
        cv::imwrite(page.string(), paper);
    }
    ~Workspace() { fs::remove_all(root); }
};

Workspace &Shared() {
    static Workspace workspace;
    return workspace;
}

class DroppingSink : public OcrResultSink {
public:
    void SendOcrResult(std::unique_ptr<std::string> text) override {
        benchmark::DoNotOptimize(text);
    }
};

std::unique_ptr<TestJob> Job(const Workspace &w, const fs::path &dict, int findCmd,
                             std::shared_ptr<OcrResultSink> sink) {
    auto job = std::make_unique<TestJob>();
    job->psm = 6;
    job->oem = 3;
    job->findCmd = findCmd;
    job->level = 3;
    job->dictPath = dict.string();
    job->mask.assign(w.mask.data, w.mask.data + w.mask.total());
    job->width = kViewWidth;
    job->height = kViewHeight;
    job->receiver = std::move(sink);
    return job;
}

// A test repeated with the same trained file, as a user presses the button again.
void EngineTest(benchmark::State &state) {
    Workspace &w = Shared();
    auto sink = std::make_shared<DroppingSink>();
    for (auto _ : state) RunTestJob(Job(w, w.dict, static_cast<int>(state.range(0)), sink));
}

// The first test of a trained file: the engine loads it.
void EngineTestFirstLoad(benchmark::State &state) {
    Workspace &w = Shared();
    auto sink = std::make_shared<DroppingSink>();
    size_t next = 0;
    for (auto _ : state) {
        const fs::path dict = w.root / "fonts" / (std::string(kColdNames[next]) + ".traineddata");
        next = (next + 1) % std::size(kColdNames);
        RunTestJob(Job(w, dict, 0, sink));
    }
}

void TesseractCommandLine(benchmark::State &state) {
    Workspace &w = Shared();
    const std::string command = "tesseract " + w.page.string() + " stdout --tessdata-dir " +
                                (w.root / "cli").string() +
                                " -l dict --psm 6 --oem 3 >/dev/null 2>&1";
    for (auto _ : state) {
        if (std::system(command.c_str()) != 0) state.SkipWithError("tesseract failed");
    }
}

}  // namespace

BENCHMARK(EngineTest)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(EngineTestFirstLoad)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(TesseractCommandLine)->Unit(benchmark::kMillisecond)->UseRealTime();

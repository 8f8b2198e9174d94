// The training job against the bare tools: a legacy job on 300 samples
// beside the same five programs run by a shell script on the same page, the
// job's own page work, and the time of each step of the LSTM chain.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <opencv2/imgproc.hpp>

#include "lexicore.h"
#include "quillmark/train_read_back.h"
#include "tests/support/glyph_render.h"
#include "tests/support/program_folder.h"
#include "training/lstm_chain.h"
#include "training/tool_runner.h"
#include "training/train_job.h"
#include "training/train_page.h"
#include "training/workspace.h"

using namespace qm::trainer;
using namespace qm::training;

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kPsm = 6;

SampleTable ThreeHundredSamples() {
    std::vector<RenderFont> fonts;
    for (int face :
         {cv::FONT_HERSHEY_SIMPLEX, cv::FONT_HERSHEY_PLAIN, cv::FONT_HERSHEY_DUPLEX,
          cv::FONT_HERSHEY_COMPLEX, cv::FONT_HERSHEY_TRIPLEX, cv::FONT_HERSHEY_SCRIPT_SIMPLEX,
          cv::FONT_HERSHEY_SCRIPT_COMPLEX, cv::FONT_HERSHEY_COMPLEX_SMALL})
        fonts.push_back({face, 1.2, 2});
    SampleTable all = RenderSamples("ABCDEFGHKLMNPRSTUVWXYZabdefghkmnqrtuy2345789", fonts);
    SampleTable samples;
    for (const auto &sample : all) {
        if (samples.size() == 300) break;
        samples.insert(sample);
    }
    return samples;
}

// The job's page, box file and font properties, written as the job does.
void PrepareWorkspace(const SampleTable &samples, bool rowEndMarks) {
    std::vector<TrainGlyph> glyphs = DecodeSamples(samples);
    SortByHeight(glyphs);
    const PageLayout layout = LayOutRows(glyphs);
    std::vector<unsigned char> page(static_cast<size_t>(layout.width * layout.height), 255);
    WriteWholeFile(TmpPath("tmp.font.exp0.box"), DrawPage(glyphs, layout, rowEndMarks, page));
    WriteWholeFile(TmpPath("font_properties"), "normal 0 0 0 0 0");
    saveMat(TmpPath("tmp.font.exp0.tif").c_str(), page.data(), layout.width, layout.height);
}

class ResultSink : public TrainEventSink {
public:
    void PostTrainProgress(int) override {}
    void PostTrainDone(TrainResult result, std::string) override { m_result = result; }
    TrainResult m_result = -1;
};

// A legacy job on 300 samples and, right after it on the same page, the five
// programs run by a shell script; interleaved so that a change in the
// machine's load hits both alike. Counters: average milliseconds of each,
// and the job's overhead beyond its two 500 ms waits in percent of the tools'
// time. Argument 1 adds the read-back of the samples with the trained file,
// as the dialog and quillmark-cli train run the job.
void LegacyJobAgainstShell(benchmark::State &state) {
    const bool readBack = state.range(0) != 0;
    SetToolTrace(false);
    ProgramFolder folder;
    const SampleTable samples = ThreeHundredSamples();
    const std::string command = std::string("sh '") + LEGACY_TOOLS_SCRIPT + "' '" + folder.Path() +
                                "' " + std::to_string(kPsm);
    double jobMs = 0, shellMs = 0;
    for (auto _ : state) {
        auto sink = std::make_shared<ResultSink>();
        auto job = std::make_unique<TrainJob>();
        job->receiver = sink;
        const std::string out = folder.Path() + "bench.traineddata";
        job->dictPath = std::wstring(out.begin(), out.end());
        job->trainPsm = kPsm;
        job->samples = samples;
        if (readBack) job->reader = std::make_shared<qm::quillmark::EngineReadBack>();
        const Clock::time_point start = Clock::now();
        RunTrainJob(job.release());
        const Clock::time_point jobEnd = Clock::now();
        if (sink->m_result != kTrainDone && sink->m_result != kTrainSamplesLost)
            state.SkipWithError("the job failed");

        PrepareWorkspace(samples, false);
        const Clock::time_point shellStart = Clock::now();
        if (std::system(command.c_str()) != 0) state.SkipWithError("the tools failed");
        const Clock::time_point shellEnd = Clock::now();
        DeleteFolderTree(folder.Tmp());
        MakeFolder(folder.Tmp());
        jobMs += std::chrono::duration<double, std::milli>(jobEnd - start).count();
        shellMs += std::chrono::duration<double, std::milli>(shellEnd - shellStart).count();
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["job_ms"] = jobMs / n;
    state.counters["shell_ms"] = shellMs / n;
    state.counters["overhead_pct"] = (jobMs - 1000.0 * n - shellMs) * 100.0 / shellMs;
    state.counters["samples"] = static_cast<double>(samples.size());
}

// Each tool of the LSTM chain timed on its own, on a page prepared as the job does.
void LstmSteps(benchmark::State &state) {
    SetToolTrace(false);
    ProgramFolder folder;
    const std::string lang = state.range(0) == 0 ? "eng" : "chi_sim";
    const SampleTable samples = RenderSamples("ABCDEFGHKLMNPRSTUVWXYZ", TwoFonts());
    const struct {
        const char *counter;
        const char *tool;
        ToolArguments arguments;
    } steps[] = {
        {"1_tesseract_s", "tesseract", LstmTesseractArguments(lang, kPsm)},
        {"2_combine_tessdata_s", "combine_tessdata", LstmExtractArguments(lang)},
        {"3_lstmtraining_s", "lstmtraining", LstmTrainingArguments(lang)},
        {"4_stop_training_s", "lstmtraining", LstmStopArguments(lang)},
    };
    for (auto _ : state) {
        PrepareWorkspace(samples, true);
        WriteWholeFile(TmpPath("tmp.training_files.txt"), TmpPath("tmp.font.exp0.lstmf"));
        std::string output;
        for (const auto &step : steps) {
            const Clock::time_point start = Clock::now();
            RunTool(ToolPath(step.tool), step.arguments, output, kToolWaitForever);
            state.counters[step.counter] =
                std::chrono::duration<double>(Clock::now() - start).count();
        }
        if (!FileExists(TmpPath("tmp.traineddata"))) state.SkipWithError("the chain failed");
        DeleteFolderTree(folder.Tmp());
        MakeFolder(folder.Tmp());
    }
}

// The job's own work before the tools: decoding, layout, drawing, page image.
void PreparePage(benchmark::State &state) {
    ProgramFolder folder;
    const SampleTable samples = ThreeHundredSamples();
    for (auto _ : state) PrepareWorkspace(samples, false);
}

}  // namespace

BENCHMARK(LegacyJobAgainstShell)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(8)
    ->UseRealTime();
BENCHMARK(PreparePage)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(LstmSteps)->Arg(0)->Arg(1)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

BENCHMARK_MAIN();

// quillmark-cli train: runs the training job on a sample file, with progress
// on standard error and the tools' output on standard output; the exit status
// is the job's result code (255 for -1; 20 when the file was written but a
// sample was not learnt), 64 for a wrong command line.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "base/text_convert.h"
#include "quillmark/cli_command.h"
#include "quillmark/dialog_logic.h"
#include "quillmark/train_read_back.h"
#include "trainer/app_paths.h"
#include "trainer/config_file.h"
#include "trainer/kept_rows.h"
#include "trainer/sample_file_report.h"
#include "trainer/sample_library.h"
#include "training/tool_runner.h"
#include "training/train_job.h"

namespace qm::quillmark {

namespace {

const char kUsage[] =
    "--samples FILE --out FILE.traineddata [--mode legacy|lstm] [--lang eng|chi_sim] "
    "[--psm N] [--iterations N] [--lines rows,composed,spliced,page|none] [--runs N] "
    "[--library-characters]";
constexpr int kUsageError = 64;

// Prints the message and returns the status, so that a check can report and leave in one
// statement.
int Fail(const std::string &message, int status) {
    std::fprintf(stderr, "quillmark-cli train: %s\n", message.c_str());
    return status;
}

// Shows what the job reports as it comes; the tools' output arrives as the
// whole text so far, so only its new part is printed.
class TerminalSink : public training::TrainEventSink, public training::ToolOutputSink {
public:
    void PostTrainProgress(int percent) override {
        std::fprintf(stderr, "quillmark-cli train: %d%%\n", percent);
    }
    void PostToolOutput(std::string text) override {
        // Keeps the write to standard output and m_printed in step with PostTrainDone, which
        // prints through the same counter.
        std::lock_guard<std::mutex> lock(m_lock);
        PrintNew(text);
    }
    void PostToolLine(std::string line) override {
        std::fprintf(stderr, "quillmark-cli train: %s\n", line.c_str());
    }
    void PostTrainDone(training::TrainResult result, std::string output) override {
        std::lock_guard<std::mutex> lock(m_lock);
        // Prints whatever part of the job's final text no earlier post has shown, before the
        // result is stored.
        PrintNew(output);
        m_result = result;
    }
    // Takes no lock: RunTrain asks for it after RunTrainJob has returned.
    training::TrainResult Result() const { return m_result; }

private:
    // Callers hold m_lock. After "abc" has been printed, the text "abcde" writes just "de"; a text
    // no longer than what is already out writes nothing.
    void PrintNew(const std::string &text) {
        if (text.size() > m_printed) {
            std::fwrite(text.data() + m_printed, 1, text.size() - m_printed, stdout);
            std::fflush(stdout);
            m_printed = text.size();
        }
    }
    std::mutex m_lock;
    size_t m_printed = 0;
    // Stays -1 until PostTrainDone, so a job that never reports its end counts as failed.
    training::TrainResult m_result = -1;
};

// Which lines the LSTM chain trains on, for measuring mixes.
bool ParseLineMix(const std::string &text, training::LineMix &mix) {
    mix.keptRows = mix.composedLines = mix.splicedLines = mix.glyphPage = false;
    mix.composedOnlyWhereNotSpliced = false;  // exactly the lines asked for
    // Valid as the whole text alone; inside a list such as "rows,none" it is an unknown name.
    if (text == "none") return true;
    size_t start = 0;
    while (start <= text.size()) {
        // After the last comma find returns npos, which min brings down to the text's end. For
        // "rows,page" the parts end at 4 and 9, and start becomes 10, past the size of 9, which
        // ends the loop.
        const size_t comma = std::min(text.find(',', start), text.size());
        const std::string part = text.substr(start, comma - start);
        if (part == "rows")
            mix.keptRows = true;
        else if (part == "composed")
            mix.composedLines = true;
        else if (part == "spliced")
            mix.splicedLines = true;
        else if (part == "page")
            mix.glyphPage = true;
        else
            return false;
        start = comma + 1;
    }
    return true;
}

// Checks the command line in full before it reads the samples, then fills a job and runs it with a
// terminal sink in the main window's place.
int RunTrain(const std::vector<std::string> &args) {
    CliOptions options;
    std::string error;
    if (!options.Parse(args,
                       {"--samples", "--out", "--mode", "--lang", "--psm", "--iterations",
                        "--lines", "--runs"},
                       {"--library-characters"}, error))
        return Fail(error, kUsageError);
    if (!options.Has("--samples") || !options.Has("--out"))
        return Fail("--samples FILE and --out FILE.traineddata are required", kUsageError);
    const std::string mode = options.Has("--mode") ? options.Value("--mode") : "legacy";
    if (mode != "legacy" && mode != "lstm") return Fail("--mode takes legacy or lstm", kUsageError);
    const std::string lang = options.Has("--lang") ? options.Value("--lang") : "chi_sim";
    if (lang != "eng" && lang != "chi_sim") return Fail("--lang takes eng or chi_sim", kUsageError);
    int psm = 8;
    // An absent option yields the fallback 8; Int is false for a value that is no whole number, so
    // the range test sees real numbers.
    if (!options.Int("--psm", 8, psm) || psm < 0 || psm > 12)
        return Fail("--psm takes a page segmentation mode from 0 to 12", kUsageError);
    int iterations = training::kDefaultIterations;
    if (!options.Int("--iterations", training::kDefaultIterations, iterations) || iterations < 1 ||
        iterations > training::kMaxIterations)
        return Fail(
            "--iterations takes a number from 1 to " + std::to_string(training::kMaxIterations),
            kUsageError);
    training::LineMix lines;
    if (options.Has("--lines") && !ParseLineMix(options.Value("--lines"), lines))
        return Fail("--lines takes rows, composed, spliced and page separated by commas, or none",
                    kUsageError);
    // The fallback is passed by value, so the same field can be both fallback and result; without
    // --runs the mix keeps its own default.
    if (!options.Int("--runs", lines.averagedRuns, lines.averagedRuns) || lines.averagedRuns < 1 ||
        lines.averagedRuns > training::kMaxAveragedRuns)
        return Fail("--runs takes a number from 1 to " + std::to_string(training::kMaxAveragedRuns),
                    kUsageError);

    // Before start-up makes the program folder the current one.
    std::error_code ec;
    const std::string samplesPath =
        std::filesystem::absolute(options.Value("--samples"), ec).string();
    // The extension is added first, so the job and the closing message name the same full file
    // path.
    const std::string outPath =
        std::filesystem::absolute(DictPathWithExtension(options.Value("--out")), ec).string();
    auto job = std::make_unique<training::TrainJob>();
    const trainer::SampleFileReport report =
        trainer::ReadSampleFile(samplesPath, job->samples, &job->places);
    // Printed ahead of the check for an empty list, so the reader's reasons appear even when no
    // sample could be used.
    for (const std::string &message :
         trainer::SampleFileMessages(options.Value("--samples"), report))
        std::fprintf(stderr, "quillmark-cli train: %s\n", message.c_str());
    if (job->samples.empty()) return Fail("no samples in " + options.Value("--samples"), 1);

    trainer::InitEnvironment();
    auto sink = std::make_shared<TerminalSink>();
    training::SetToolTrace(false);
    // Set before the job starts, so that output posted to the main window reaches the terminal.
    training::SetMainWindowSink(sink);
    // The job's receiver is the same object, so the output at the end continues from the same
    // printed length instead of repeating the tools' text.
    job->receiver = sink;
    job->dictPath = base::AnsiToWide(outPath);
    job->trainPsm = psm;
    job->lang = lang;
    // The job takes the mode as a number: 0 for legacy, 1 for LSTM.
    job->mode = mode == "legacy" ? 0 : 1;
    job->reader = std::make_shared<EngineReadBack>();
    job->iterations = iterations;
    // Derived from the absolute path, so it does not depend on the current folder that start-up
    // changes.
    job->rowsFolder = trainer::KeptRowsFolder(samplesPath);
    job->lines = lines;
    job->libraryCharactersOnly = options.Has("--library-characters");
    // Gives up ownership: job is null from here on, so what follows may use only the sink and the
    // local copies.
    training::RunTrainJob(job.release());
    // The sink setting outlives this call, so it is cleared before the local sink goes.
    training::SetMainWindowSink(nullptr);

    const training::TrainResult result = sink->Result();
    // Both results mean that the file exists; the second one still ends in a nonzero status.
    if (result == training::kTrainDone || result == training::kTrainSamplesLost)
        std::fprintf(stderr, "quillmark-cli train: wrote %s\n", outPath.c_str());
    else
        std::fprintf(stderr, "quillmark-cli train: training failed with result %d\n", result);
    // Keeps the low eight bits, so the status lies between 0 and 255 on each platform.
    return static_cast<int>(static_cast<unsigned char>(result));
}

}  // namespace

CliCommand TrainCommand() {
    return {"train", kUsage, RunTrain};
}

}  // namespace qm::quillmark

// Training tools that hang, flood their output or crash, in the place of each
// program of both chains: the job still ends with exactly one done message,
// the workspace is empty, and the output handed to the dialog stays bounded.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/glyph_render.h"
#include "tests/support/program_folder.h"
#include "training/tool_runner.h"
#include "training/train_job.h"

using namespace qm::trainer;
using namespace qm::training;

namespace fs = std::filesystem;

namespace {

constexpr uint32_t kTestToolLimitMs = 3000;
// Each tool run keeps at most its head and tail; the job adds a few notes.
constexpr size_t kOutputBound = 8 * (kToolOutputHead + kToolOutputTail + 256);

struct Behaviour {
    const char *name;
    const char *script;  // body of a shell script put in the place of the tool
};

const std::vector<Behaviour> &Behaviours() {
    static const std::vector<Behaviour> behaviours = {
        {"hangs, its child keeping the output open", "sleep 20 &\nexec sleep 600\n"},
        {"floods 40 MB of output", "head -c 40000000 /dev/zero | tr '\\0' 'x'\n"},
        {"floods 40 MB, then hangs", "head -c 40000000 /dev/zero | tr '\\0' 'y'\nexec sleep 600\n"},
        {"crashes", "echo about to crash\nkill -SEGV $$\n"},
    };
    return behaviours;
}

struct Place {
    int mode;  // 0 legacy chain, 1 LSTM chain
    const char *tool;
};

// Every program each chain starts.
const std::vector<Place> &Places() {
    static const std::vector<Place> places = {
        {0, "tesseract"},        {0, "unicharset_extractor"}, {0, "mftraining"},
        {0, "cntraining"},       {0, "combine_tessdata"},     {1, "tesseract"},
        {1, "combine_tessdata"}, {1, "lstmtraining"},
    };
    return places;
}

class FailingTools : public testing::Test {
protected:
    void SetUp() override {
        SetToolTrace(false);
        SetToolTimeLimitMs(kTestToolLimitMs);
    }
    void TearDown() override { SetToolTimeLimitMs(30u * 60u * 1000u); }
};

TEST_F(FailingTools, JobEndsWithAnEmptyWorkspaceAndBoundedOutput) {
    const SampleTable samples = RenderSamples("AB", TwoFonts());
    int trials = 0, lost = 0;
    for (const Place &place : Places()) {
        for (const Behaviour &behaviour : Behaviours()) {
            SCOPED_TRACE(std::string(place.mode == 0 ? "legacy " : "LSTM ") + place.tool + " " +
                         behaviour.name);
            ProgramFolder folder;
            folder.UseScript(place.tool, behaviour.script);
            // A trained file from an earlier job lies at the destination.
            const std::string destination = folder.Path() + "earlier.traineddata";
            std::ofstream(destination) << "earlier training";

            auto sink = std::make_shared<RecordingSink>();
            SetMainWindowSink(sink);
            auto job = std::make_unique<TrainJob>();
            job->receiver = sink;
            job->dictPath = std::wstring(destination.begin(), destination.end());
            job->trainPsm = 6;
            job->lang = "eng";
            job->mode = place.mode;
            job->samples = samples;
            const auto start = std::chrono::steady_clock::now();
            RunTrainJob(job.release());
            const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(
                                     std::chrono::steady_clock::now() - start)
                                     .count();
            SetMainWindowSink(nullptr);
            ++trials;

            EXPECT_EQ(sink->DoneCount(), 1);
            ASSERT_FALSE(sink->Progress().empty());
            EXPECT_EQ(sink->Progress().back(), 100);
            EXPECT_TRUE(folder.TmpEntries().empty());
            EXPECT_LT(sink->Output().size(), kOutputBound);
            for (const std::string &shown : sink->ToolOutputs())
                EXPECT_LT(shown.size(), kOutputBound);
            // Every tool of a chain may use up the limit once, no more.
            EXPECT_LT(seconds, 60);
            std::ifstream earlier(destination);
            const std::string kept((std::istreambuf_iterator<char>(earlier)),
                                   std::istreambuf_iterator<char>());
            // The destination changes only with a finished training, and then whole.
            const bool written =
                sink->Result() == kTrainDone || sink->Result() == kTrainSamplesLost;
            const bool whole =
                written ? !kept.empty() && kept != "earlier training" : kept == "earlier training";
            if (!whole) ++lost;
            EXPECT_TRUE(whole) << "result " << sink->Result();
        }
    }
    std::printf("failing training tools: %d jobs, %d destination files lost\n", trials, lost);
}

}  // namespace

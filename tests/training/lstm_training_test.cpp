// The LSTM chain end to end on the converted eng base: a small set is
// trained for the chain's 100 iterations and the result loads and reads.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "lexicore.h"
#include "tests/support/glyph_render.h"
#include "tests/support/program_folder.h"
#include "training/tool_runner.h"
#include "training/train_job.h"

using namespace qm::training;

TEST(LstmTraining, FineTunedFileLoadsAndReads) {
    SetToolTrace(false);
    ProgramFolder folder;
    auto sink = std::make_shared<RecordingSink>();
    const std::string out = folder.Path() + "out/fine.traineddata";
    std::filesystem::create_directory(folder.Path() + "out");

    auto job = std::make_unique<TrainJob>();
    job->receiver = sink;
    job->dictPath = std::wstring(out.begin(), out.end());
    job->trainPsm = 6;
    job->lang = "eng";
    job->mode = 1;
    job->samples = RenderSamples("ABCDEFGHKLMNPRSTUVWXYZ", TwoFonts());
    RunTrainJob(job.release());

    ASSERT_EQ(sink->Result(), kTrainDone) << sink->Output();
    // 95 once lstmtraining reports its 100th iteration.
    EXPECT_EQ(sink->Progress(), (std::vector<int>{10, 20, 30, 60, 95, 100}));
    EXPECT_TRUE(folder.TmpEntries().empty());
    EXPECT_NE(sink->Output().find("Finished!"), std::string::npos);

    LcOcr *ocr = createOcr((folder.Path() + "out").c_str(), "fine", 7, 1);
    ASSERT_NE(ocr, nullptr);
    const cv::Mat mask = RenderLine("BRAVE ZEBRA", TwoFonts()[0]);
    char *text = getTextExTest(ocr, mask.data, 0, 0, mask.cols, mask.rows);
    ASSERT_NE(text, nullptr);
    const std::string read = text;
    ocFree(&text);
    releaseOcr(ocr);
    EXPECT_NE(read.find_first_not_of(" \n"), std::string::npos) << "read nothing";
    std::printf("read: %s\n", read.c_str());
}

// A whole test run through the real engine with an installed base model as
// the font library.
#include <gtest/gtest.h>

#include <filesystem>
#include <opencv2/imgproc.hpp>
#include <string>

#include "testing/test_run.h"
#include "tests/testing/testing_support.h"
#include "trainer/app_paths.h"

using namespace qm::trainer;
using namespace qm::testing;

namespace fs = std::filesystem;

namespace {

class Recognition : public ::testing::Test {
protected:
    // Each test gets an empty tessdata folder and its own copy of the English model outside it.
    // The copy may therefore be renamed, and whatever a run leaves in tessdata can be seen.
    void SetUp() override {
        root = FreshFolder("recognition");
        fs::create_directories(root / "tessdata");
        g_tessdataDir = (root / "tessdata").wstring();
        dict = root / "dict.traineddata";
        fs::copy_file(fs::path(QM_TEST_TESSDATA) / "eng.traineddata", dict);
    }

    // A line of text as a mask, 0xFF where the glyphs are.
    std::unique_ptr<TestJob> Job(const std::string &text) {
        cv::Mat mask(70, 560, CV_8UC1, cv::Scalar(0));
        cv::putText(mask, text, cv::Point(10, 50), cv::FONT_HERSHEY_DUPLEX, 1.4, cv::Scalar(255), 2,
                    cv::LINE_AA);
        // Smoothed drawing leaves grey edges; this turns them into plain 0 or 255.
        cv::threshold(mask, mask, 127, 255, cv::THRESH_BINARY);
        auto job = std::make_unique<TestJob>();
        // Tesseract's page mode 7 treats the picture as a single text line, and engine mode 3
        // takes the default for what the model holds.
        job->psm = 7;
        job->oem = 3;
        job->dictPath = dict.string();
        // A freshly created matrix has no gaps between its rows, so total() covers all of it: 70 x
        // 560 = 39200 bytes, one per pixel.
        job->mask.assign(mask.data, mask.data + mask.total());
        job->width = mask.cols;
        job->height = mask.rows;
        job->receiver = sink;
        return job;
    }

    fs::path root, dict;
    // Shared with each job as its receiver, so the result outlives the job.
    std::shared_ptr<RecordingSink> sink = std::make_shared<RecordingSink>();
};

}  // namespace

// RunTestJob works on the calling thread, so the result is there when it returns. The folder must
// be empty again, which shows that the run's copy of the dictionary was removed.
TEST_F(Recognition, ReadsTheTextWithTheTestCopy) {
    RunTestJob(Job("QUICK BROWN FOX 42"));
    ASSERT_NE(sink->result, nullptr);
    EXPECT_NE(sink->result->find("QUICK BROWN FOX 42"), std::string::npos) << *sink->result;
    EXPECT_TRUE(fs::is_empty(root / "tessdata"));
}

TEST_F(Recognition, WhitelistRestrictsTheResult) {
    auto job = Job("ABC 123 XYZ");
    job->whitelist = "0123456789";
    RunTestJob(std::move(job));
    ASSERT_NE(sink->result, nullptr);
    EXPECT_NE(sink->result->find("123"), std::string::npos) << *sink->result;
    // Blanks and line breaks are allowed besides the digits, since they come from the layout and
    // not from the whitelist.
    for (char c : *sink->result)
        EXPECT_TRUE((c >= '0' && c <= '9') || c == ' ' || c == '\n') << *sink->result;
}

// Command 1 at level 3 returns JSON with one object per word, so the first object must hold "OPEN"
// alone and not "OPEN 7".
TEST_F(Recognition, WordsWithPositionsForTheSecondCommand) {
    auto job = Job("OPEN 7");
    job->findCmd = 1;
    job->level = 3;
    RunTestJob(std::move(job));
    ASSERT_NE(sink->result, nullptr);
    EXPECT_EQ(sink->result->find("[{\"text\":\"OPEN\""), 0u) << *sink->result;
}

TEST_F(Recognition, DottedNameReadsAsItsWholeLanguage) {
    const fs::path dotted = root / "hud.v2.traineddata";
    fs::rename(dict, dotted);
    // Has to be set before Job is called, because Job copies the path into the job.
    dict = dotted;
    RunTestJob(Job("OPEN"));
    ASSERT_NE(sink->result, nullptr);
    EXPECT_NE(sink->result->find("OPEN"), std::string::npos) << *sink->result;
    EXPECT_TRUE(fs::is_empty(root / "tessdata"));
}

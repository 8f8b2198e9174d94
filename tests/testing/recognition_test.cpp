// A whole test run through the real engine with an installed base model as
// the font library.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <opencv2/imgproc.hpp>
#include <string>

#include "testing/recognize_picture.h"
#include "testing/test_run.h"
#include "tests/testing/testing_support.h"
#include "trainer/app_paths.h"

using namespace qm::trainer;
using namespace qm::testing;

namespace fs = std::filesystem;

namespace {

class Recognition : public ::testing::Test {
protected:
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
        cv::threshold(mask, mask, 127, 255, cv::THRESH_BINARY);
        auto job = std::make_unique<TestJob>();
        job->psm = 7;
        job->oem = 3;
        job->dictPath = dict.string();
        job->mask.assign(mask.data, mask.data + mask.total());
        job->width = mask.cols;
        job->height = mask.rows;
        job->receiver = sink;
        return job;
    }

    fs::path root, dict;
    std::shared_ptr<RecordingSink> sink = std::make_shared<RecordingSink>();
};

}  // namespace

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
    for (char c : *sink->result)
        EXPECT_TRUE((c >= '0' && c <= '9') || c == ' ' || c == '\n') << *sink->result;
}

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
    dict = dotted;
    RunTestJob(Job("OPEN"));
    ASSERT_NE(sink->result, nullptr);
    EXPECT_NE(sink->result->find("OPEN"), std::string::npos) << *sink->result;
    EXPECT_TRUE(fs::is_empty(root / "tessdata"));
}

// Tesseract takes the rows of a condensed terminal face for fixed pitch, and
// its fixed-pitch word maker leaves the second row's last glyph out of the
// row's last word. A file whose configuration asks for proportional words
// reads it. Tesseract keeps that setting for the whole process, yet a file
// read afterwards without it reads exactly as it did before.
TEST_F(Recognition, ProportionalWordsAreTheOwnSettingOfTheFileThatAsks) {
    const fs::path proportional = root / "proportional.traineddata";
    fs::copy_file(dict, proportional);
    WriteFile(root / "proportional.config", "textord_force_make_prop_words 1\n");
    ASSERT_EQ(std::system(("combine_tessdata -o " + proportional.string() + " " +
                           (root / "proportional.config").string() + " > /dev/null 2>&1")
                              .c_str()),
              0);
    const auto read = [&](const fs::path &file) {
        RecognizeRequest request;
        request.dictPath = file.string();
        request.imagePath = std::string(QM_GUIDED_FIXTURES) + "/ibm3270c_rows.png";
        std::string text;
        EXPECT_EQ(RecognizePicture(request, text), RecognizeStatus::Text);
        return text;
    };
    const std::string before = read(dict);
    EXPECT_EQ(before.find("a3VEas"), std::string::npos) << before;
    const std::string asked = read(proportional);
    EXPECT_NE(asked.find("a3VEas"), std::string::npos) << asked;
    EXPECT_EQ(read(dict), before);
}

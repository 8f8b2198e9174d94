// A recogniser loaded for one test is used again for the next test of the
// same trained file; nothing of the earlier caller may show through.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <opencv2/imgproc.hpp>
#include <string>

#include "lexicore.h"
#include "tests/support/engine_handles.h"
#include "tests/support/rendered_line.h"

namespace fs = std::filesystem;

namespace {

// Plays one complete caller: handle, optional whitelist, recognition, and the end of the handle's
// scope at return. Two calls in a row are therefore two callers of the same trained file. The
// bracketed strings tell a handle that failed from a recognition that failed.
std::string Recognize(const std::string &folder, const cv::Mat &mask, const char *whitelist) {
    OcrPtr ocr(createOcr(folder.c_str(), "x", 7, 3));
    if (!ocr) return "(no handle)";
    if (whitelist != nullptr) setOcrVariable(ocr.get(), "tessedit_char_whitelist", whitelist);
    EngineBuffer<char> text;
    text.data = getTextExTest(ocr.get(), mask.data, 0, 0, mask.cols, mask.rows);
    return text.data == nullptr ? "(null)" : text.data;
}

class OcrReuse : public ::testing::Test {
protected:
    void SetUp() override {
        // Per test: ctest runs the tests of this suite side by side.
        folder = fs::path(testing::TempDir()) /
                 (std::string("ocr_reuse_") +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Leftovers of an earlier run must go first: copy_file throws when its target exists.
        fs::remove_all(folder);
        fs::create_directories(folder);
        // The copy is named x, the language Recognize asks for, so a test can overwrite or delete
        // it without touching the eng file other tests read.
        fs::copy_file(fs::path(LEXICORE_TEST_TESSDATA) / "eng.traineddata",
                      folder / "x.traineddata");
    }
    fs::path folder;
};

}  // namespace

TEST_F(OcrReuse, WhitelistOfAnEarlierTestIsGone) {
    const cv::Mat mask = RenderLine("ABC 123");
    const std::string digits = Recognize(folder.string(), mask, "0123456789");
    EXPECT_EQ(digits.find('A'), std::string::npos) << digits;
    // The first round follows the caller with the whitelist, the second follows a caller without
    // one.
    for (int round = 0; round < 2; ++round) {
        const std::string all = Recognize(folder.string(), mask, nullptr);
        EXPECT_NE(all.find("ABC 123"), std::string::npos) << all;
    }
}

TEST_F(OcrReuse, ChangedOrMissingTrainedFileIsLoadedAfresh) {
    const cv::Mat mask = RenderLine("OPEN");
    ASSERT_NE(Recognize(folder.string(), mask, nullptr).find("OPEN"), std::string::npos);
    // The temporary stream is closed at the end of this statement, so the new content is on disk
    // before the next call looks at the path, which itself stays the same.
    std::ofstream(folder / "x.traineddata", std::ios::binary | std::ios::trunc) << "not a model";
    EXPECT_EQ(Recognize(folder.string(), mask, nullptr), "(no handle)");
    fs::remove(folder / "x.traineddata");
    EXPECT_EQ(Recognize(folder.string(), mask, nullptr), "(no handle)");
}

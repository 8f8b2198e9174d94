// The neural recogniser without usable models: NULL answers, never a crash. The tests
// share the engine's process-wide state, so they run in this order.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "lexicore.h"

namespace fs = std::filesystem;

namespace {

// What the engine reads: the plans lowered from the models, and the character list.
const char *const kModelFiles[] = {"ch_PP-OCRv4_det_infer.plan",
                                   "ch_ppocr_mobile_v2.0_cls_infer.plan",
                                   "ch_PP-OCRv4_rec_infer.plan", "ppocr_keys_v1.txt"};

// The buffer is 200 * 100 * 4 = 80000 bytes, and the row step 800 is 200 pixels of 4 bytes. A
// non-null answer belongs to the caller, who frees it with ocFree.
char *ReadWhitePicture() {
    static std::vector<unsigned char> pixels(200 * 100 * 4, 255);
    return ocr(pixels.data(), 0, 0, 200, 100, 800, 0, 50, 0, 0.6f, 0.3f, 2.0f, 1, 1);
}

std::string FileBytes(const fs::path &path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
}

// A copy of the prepared models in which one file is replaced by the given bytes.
fs::path ModelsWith(const std::string &name, const std::string &file, const std::string &bytes) {
    const fs::path folder = fs::path(::testing::TempDir()) / name;
    // copy_file refuses an existing target, so a folder left by an earlier run has to go first.
    fs::remove_all(folder);
    fs::create_directories(folder);
    for (const char *model : kModelFiles)
        fs::copy_file(fs::path(LEXICORE_TEST_MODES) / model, folder / model);
    // The temporary stream closes at the end of this statement, so the bytes are on disk before
    // any caller opens the folder.
    std::ofstream(folder / file, std::ios::binary | std::ios::trunc) << bytes;
    return folder;
}

TEST(NeuralOcrFailure, OcrBeforeAnyModelsAnswersNull) {
    EXPECT_EQ(ReadWhitePicture(), nullptr);
    static std::vector<unsigned char> pixels(200 * 100 * 4, 255);
    const int line[] = {0, 0, 200, 40};
    EXPECT_EQ(ocrLines(pixels.data(), 200, 100, 800, line, 1, 0), nullptr);
    // Starts at -1, a count no reading gives, so the check below shows that a refused call leaves
    // its output alone.
    int lines = -1;
    EXPECT_EQ(ocrTimings(nullptr, nullptr, nullptr, &lines), LC_FALSE);
    EXPECT_EQ(lines, -1);
}

TEST(NeuralOcrFailure, MissingOrUnreadableModelsAreRefused) {
    // Building this table writes the damaged folders, each under its own name, so all of them
    // stand before the first initocr.
    struct Case {
        const char *what;
        std::string folder;
    } cases[] = {
        {"no folder", (fs::path(::testing::TempDir()) / "no_such_models").string()},
        {"empty file name", ""},
        {"truncated detector",
         ModelsWith("truncated", "ch_PP-OCRv4_det_infer.plan",
                    FileBytes(fs::path(LEXICORE_TEST_MODES) / "ch_PP-OCRv4_det_infer.plan")
                        .substr(0, 5000))
             .string()},
        {"garbage recogniser",
         ModelsWith("garbage", "ch_PP-OCRv4_rec_infer.plan", std::string(4096, '\xff')).string()},
        {"plan of another version",
         ModelsWith("version", "ch_ppocr_mobile_v2.0_cls_infer.plan", "lexicore-plan 9 1 0 0 0 0\n")
             .string()},
        {"empty character list", ModelsWith("nokeys", "ppocr_keys_v1.txt", "").string()},
        {"character list of the wrong length",
         ModelsWith("shortkeys", "ppocr_keys_v1.txt", "a\nb\nc\n").string()},
        {"detector in the recogniser's place",
         ModelsWith("swapped", "ch_PP-OCRv4_rec_infer.plan",
                    FileBytes(fs::path(LEXICORE_TEST_MODES) / "ch_PP-OCRv4_det_infer.plan"))
             .string()},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(initocr(c.folder.c_str(), 4), LC_FALSE) << c.what;
        // In most cases the other files are good copies, yet nothing may be read: a load that
        // fails on one file leaves no half-built engine behind.
        EXPECT_EQ(ReadWhitePicture(), nullptr) << c.what;
    }
    // Checked outside the table because a std::string cannot hold a null pointer.
    EXPECT_EQ(initocr(nullptr, 4), LC_FALSE);
}

TEST(NeuralOcrFailure, EachCallDecidesWhichModelsAreLoaded) {
    EXPECT_EQ(initocr("/nonexistent/models", 4), LC_FALSE);
    ASSERT_EQ(initocr(LEXICORE_TEST_MODES, 4), LC_TRUE);
    char *text = ReadWhitePicture();
    ASSERT_NE(text, nullptr);
    // A white picture has no text, and that is a success: an empty JSON array, where a null would
    // mean failure.
    EXPECT_STREQ(text, "[]");
    ocFree(&text);
    // Negative starting values make the checks for zero or more prove that each time was written.
    double detect = -1, classify = -1, recognise = -1;
    int lines = -1;
    EXPECT_EQ(ocrTimings(&detect, &classify, &recognise, &lines), LC_TRUE);
    EXPECT_EQ(lines, 0);
    EXPECT_GE(detect, 0.0);
    EXPECT_GE(classify, 0.0);
    EXPECT_GE(recognise, 0.0);
    // The models are those of the last call: a refused folder leaves none.
    EXPECT_EQ(initocr("/nonexistent/models", 4), LC_FALSE);
    EXPECT_EQ(ReadWhitePicture(), nullptr);
    // The refusal takes the timings away too, though the earlier run had delivered them.
    EXPECT_EQ(ocrTimings(&detect, nullptr, nullptr, nullptr), LC_FALSE);
}

}  // namespace

// The layout settings a trained file carries, as Tesseract reads with them.
#include "training/reading_settings.h"

#include <gtest/gtest.h>

#include <opencv2/imgproc.hpp>
#include <sstream>
#include <string>

#include "imaging/picture_file.h"
#include "lexicore.h"
#include "tests/support/temp_folder.h"
#include "training/traineddata_file.h"

using namespace qm::training;

namespace {

// A screen of DSEG7 Classic Mini at 28 px, light on dark, binarised as the
// test area does (Otsu's threshold, the light glyphs set), read as a page.
std::string ReadBarsScreen(const std::string &folder, const char *language) {
    qm::imaging::GreyPicture grey;
    if (!qm::imaging::LoadGreyPicture(std::string(QM_GUIDED_FIXTURES) + "/dseg7cm_rows.png", grey))
        return "<no picture>";
    cv::Mat picture(grey.height, grey.width, CV_8UC1, grey.bytes.data());
    cv::Mat mask;
    cv::threshold(picture, mask, 0, 255, cv::THRESH_BINARY | cv::THRESH_OTSU);
    LcOcr *ocr = createOcr(folder.c_str(), language, 6, 1);
    if (ocr == nullptr) return "<not loaded>";
    char *text = getTextExTest(ocr, mask.data, 0, 0, mask.cols, mask.rows);
    std::string out = text != nullptr ? text : "<nothing>";
    ocFree(&text);
    releaseOcr(ocr);
    return out;
}

int RowsWithText(const std::string &text) {
    std::istringstream lines(text);
    int rows = 0;
    for (std::string line; std::getline(lines, line);)
        rows += line.find_first_not_of(' ') != std::string::npos;
    return rows;
}

}  // namespace

// A face of separate bars gets the settings that keep its blobs and size its
// rows three times as large. Its rows are then nothing but pieces small
// against the x-height Tesseract estimates for them, and Tesseract drops such
// a row as noise: the last of this screen's five was lost without a word.
// Any network shows it; the stock one stands in for a trained file.
TEST(ReadingSettings, AFaceOfSeparateBarsHasEveryRowRead) {
    TempFolder dir;
    std::vector<uint8_t> bytes;
    TraineddataFile file;
    ASSERT_TRUE(ReadBinaryFile(std::string(TESSDATA_SOURCE) + "/eng.traineddata", bytes));
    ASSERT_TRUE(ParseTraineddata(bytes, file));
    AppendToConfig(file, std::string(kProportionalWords) + kRowsOfSplitBars + kFilledBlobsKept);
    ASSERT_TRUE(WriteBinaryFile(dir.File("bars.traineddata"), SerializeTraineddata(file)));

    const std::string text = ReadBarsScreen(dir.Path(), "bars");
    EXPECT_EQ(RowsWithText(text), 5) << text;
}

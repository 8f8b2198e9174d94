// saveMat read back, and recognition through the Tesseract functions.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>
#include <string>
#include <vector>

#include "lexicore.h"
#include "tests/support/engine_handles.h"
#include "tests/support/rendered_line.h"

// Checks results that leave the engine: a grey page written by saveMat and read back through
// OpenCV, then text and word positions from the Tesseract functions. The recognition tests share
// one path: RenderLine draws a mask, createOcr gives a handle, and the returned buffer is checked
// for null before its text is read. A variable such as the whitelist is set between creating the
// handle and recognising.
TEST(SaveMat, WritesAGreyTiffThatReadsBack) {
    cv::Mat page(30, 41, CV_8UC1, cv::Scalar(255));
    cv::rectangle(page, cv::Rect(5, 6, 10, 12), cv::Scalar(0), cv::FILLED);
    const std::string path = testing::TempDir() + "page.tif";
    ASSERT_EQ(saveMat(path.c_str(), page.data, page.cols, page.rows), LC_TRUE);
    // IMREAD_UNCHANGED keeps the stored format. The default mode would turn the page into three
    // channels and the type check below would fail.
    const cv::Mat back = cv::imread(path, cv::IMREAD_UNCHANGED);
    ASSERT_FALSE(back.empty());
    EXPECT_EQ(back.type(), CV_8UC1);
    EXPECT_EQ(cv::countNonZero(back != page), 0);
    std::remove(path.c_str());
}

TEST(TesseractOcr, ReadsARenderedLine) {
    const cv::Mat mask = RenderLine("QUICK BROWN FOX 42");
    OcrPtr ocr(createOcr(LEXICORE_TEST_TESSDATA, "eng", 7, 3));
    ASSERT_TRUE(ocr);
    EngineBuffer<char> text;
    text.data = getTextExTest(ocr.get(), mask.data, 0, 0, mask.cols, mask.rows);
    ASSERT_NE(text.data, nullptr);
    EXPECT_NE(std::string(text.data).find("QUICK BROWN FOX 42"), std::string::npos) << text.data;
}

TEST(TesseractOcr, WordsWithPositionsAsJson) {
    const cv::Mat mask = RenderLine("OPEN 7");
    OcrPtr ocr(createOcr(LEXICORE_TEST_TESSDATA, "eng", 7, 3));
    ASSERT_TRUE(ocr);
    EngineBuffer<char> json;
    // The mask is 560 by 70 and is passed whole, so 100 and 200 are no start inside it but the
    // place its corner has on a larger page.
    json.data = getTextWithPosTest(ocr.get(), mask.data, 3, 100, 200, mask.cols, mask.rows);
    ASSERT_NE(json.data, nullptr);
    const std::string text(json.data);
    EXPECT_EQ(text.front(), '[');
    EXPECT_EQ(text.back(), ']');
    // Just the first digit of left is matched, because the exact edge of the glyph is the
    // recogniser's choice: drawn at x 10 and moved by 100, it is about 110.
    EXPECT_NE(text.find("{\"text\":\"OPEN\",\"left\":1"), std::string::npos) << text;
    EXPECT_NE(text.find("\"text\":\"7\""), std::string::npos) << text;
    EXPECT_NE(text.find("\"conf\":"), std::string::npos) << text;
    // The same handle and mask have just worked with 3, so the null comes from the 5.
    EXPECT_EQ(getTextWithPosTest(ocr.get(), mask.data, 5, 0, 0, mask.cols, mask.rows), nullptr);
}

// A page of rows is given to Tesseract with its rows moved apart; the positions are the mask's.
TEST(TesseractOcr, LinesOfAPageWithPositionsInTheMask) {
    const cv::Mat first = RenderLine("TOTAL 4520");
    const cv::Mat second = RenderLine("LEVEL 12");
    cv::Mat mask(first.rows + second.rows, std::max(first.cols, second.cols), CV_8UC1,
                 cv::Scalar(0));
    first.copyTo(mask(cv::Rect(0, 0, first.cols, first.rows)));
    second.copyTo(mask(cv::Rect(0, first.rows, second.cols, second.rows)));
    cv::Mat inkLines;
    cv::reduce(mask, inkLines, 1, cv::REDUCE_MAX);
    std::vector<int> inked;
    for (int y = 0; y < inkLines.rows; ++y)
        if (inkLines.at<unsigned char>(y) != 0) inked.push_back(y);
    ASSERT_FALSE(inked.empty());
    const int secondTop =
        *std::find_if(inked.begin(), inked.end(), [&](int y) { return y >= first.rows; });
    const int secondBottom = inked.back() + 1;

    OcrPtr ocr(createOcr(LEXICORE_TEST_TESSDATA, "eng", 6, 3));
    ASSERT_TRUE(ocr);
    EngineBuffer<char> json;
    json.data = getTextWithPosTest(ocr.get(), mask.data, 2, 100, 200, mask.cols, mask.rows);
    ASSERT_NE(json.data, nullptr);
    const std::string text(json.data);
    const size_t at = text.find("{\"text\":\"LEVEL 12\\n\",\"left\":");
    ASSERT_NE(at, std::string::npos) << text;
    int left = 0, top = 0, right = 0, bottom = 0;
    ASSERT_EQ(std::sscanf(text.c_str() + text.find("\"left\":", at),
                          "\"left\":%d,\"top\":%d,\"right\":%d,\"bottom\":%d", &left, &top, &right,
                          &bottom),
              4)
        << text;
    EXPECT_NEAR(top, 200 + secondTop, 2) << text;
    EXPECT_NEAR(bottom, 200 + secondBottom, 2) << text;
    EXPECT_NE(text.find("TOTAL 4520"), std::string::npos) << text;

    EngineBuffer<char> plain;
    plain.data = getTextExTest(ocr.get(), mask.data, 0, 0, mask.cols, mask.rows);
    ASSERT_NE(plain.data, nullptr);
    EXPECT_EQ(std::string(plain.data), "TOTAL 4520\nLEVEL 12\n");
}

// Small Chinese text with little leading, dark on light, binarised as the test
// area does, read as a page of five rows. WenQuanYi Zen Hei at 12 px, line
// height 1.15, has a line or two between its rows: read as it comes,
// Tesseract loses the second and third, and is no less sure of the three it
// keeps than of all five read apart, so the reading kept must weigh the
// characters each one holds. Noto Sans CJK SC at 12 px, line height 1.0, has
// its rows touch, one run of ink without a blank line: read as it comes, two
// rows of other characters come out of the five.
TEST(TesseractOcr, RowsSetCloseOrTouchingAreEachRead) {
    for (const char *screen : {"zenhei_close_rows", "notosans_touching_rows"}) {
        const cv::Mat grey = cv::imread(std::string(LEXICORE_TEST_FIXTURES) + "/" + screen + ".png",
                                        cv::IMREAD_GRAYSCALE);
        ASSERT_FALSE(grey.empty()) << screen;
        cv::Mat mask;
        cv::threshold(grey, mask, 0, 255, cv::THRESH_BINARY | cv::THRESH_OTSU);
        OcrPtr ocr(createOcr(LEXICORE_TEST_TESSDATA, "chi_sim", 6, 1));
        ASSERT_TRUE(ocr);
        EngineBuffer<char> text;
        text.data = getTextExTest(ocr.get(), mask.data, 0, 0, mask.cols, mask.rows);
        ASSERT_NE(text.data, nullptr) << screen;
        int rows = 0;
        for (const char *line = text.data; *line != 0;) {
            const char *end = std::strchr(line, '\n');
            if (end == nullptr) end = line + std::strlen(line);
            rows += std::find_if(line, end, [](char c) { return c != ' '; }) != end;
            line = *end != 0 ? end + 1 : end;
        }
        EXPECT_EQ(rows, 5) << screen << ":\n" << text.data;
    }
}

TEST(TesseractOcr, WhitelistRestrictsTheResult) {
    const cv::Mat mask = RenderLine("ABC 123");
    OcrPtr ocr(createOcr(LEXICORE_TEST_TESSDATA, "eng", 7, 3));
    ASSERT_TRUE(ocr);
    ASSERT_EQ(setOcrVariable(ocr.get(), "tessedit_char_whitelist", "0123456789"), LC_TRUE);
    EngineBuffer<char> text;
    text.data = getTextExTest(ocr.get(), mask.data, 0, 0, mask.cols, mask.rows);
    ASSERT_NE(text.data, nullptr);
    // Spaces and line ends are allowed although the whitelist lacks them, as they are layout and
    // not recognised characters.
    for (const char *p = text.data; *p != 0; ++p)
        EXPECT_TRUE((*p >= '0' && *p <= '9') || *p == ' ' || *p == '\n') << text.data;
}

// The C interface from C++, and its answers to bad arguments.
#include <gtest/gtest.h>

#include <vector>

#include "lexicore.h"
#include "tests/support/engine_handles.h"

// C linkage keeps the name unmangled, so that the linker can match it to a function compiled as C.
extern "C" int lexicore_header_is_c(void);

TEST(CInterface, HeaderCompilesAsC) {
    EXPECT_EQ(lexicore_header_is_c(), 1);
}

TEST(CInterface, BadArgumentsGiveNullNeverCrash) {
    unsigned char pixels[16] = {0};
    // Starts at a value no call here should leave behind, so the zero checked after a refusal
    // proves that the function wrote it. It is set to 99 again before findTextRows for the same
    // reason.
    int count = 99;
    EXPECT_EQ(newMat(nullptr, 2, 2, 8, 4), nullptr);
    EXPECT_EQ(newMat(pixels, 0, 2, 8, 4), nullptr);
    EXPECT_EQ(newMat(pixels, 2, -1, 8, 4), nullptr);
    EXPECT_EQ(newMat(pixels, 2, 2, 7, 4), nullptr);  // stride shorter than a row
    EXPECT_EQ(newMat(pixels, 2, 2, 8, 2), nullptr);
    EXPECT_EQ(thresoldImage(0, nullptr, 100, 255, 2, 2), nullptr);
    EXPECT_EQ(findRect(nullptr, 2, 2, &count, 0.0f), nullptr);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(findRect(pixels, 2, 2, nullptr, 0.0f), nullptr);
    EXPECT_EQ(findRect(pixels, 0, 2, &count, 0.0f), nullptr);
    count = 99;
    EXPECT_EQ(findTextRows(nullptr, 2, 2, &count), nullptr);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(findTextRows(pixels, 2, 2, nullptr), nullptr);
    EXPECT_EQ(findTextRows(pixels, 2, 0, &count), nullptr);
    // These arguments are valid: null with a count of 0 also means that nothing was found, not
    // only that the call was refused.
    EXPECT_EQ(findTextRows(pixels, 2, 2, &count), nullptr);  // no ink
    EXPECT_EQ(count, 0);
    EXPECT_EQ(saveMat(nullptr, pixels, 2, 2), LC_FALSE);
    EXPECT_EQ(saveMat("/nonexistent-folder/x.tif", pixels, 2, 2), LC_FALSE);
    EXPECT_EQ(saveMat("x.tif", pixels, 0, 2), LC_FALSE);
    EXPECT_EQ(createOcr(nullptr, "eng", 3, 3), nullptr);
    EXPECT_EQ(createOcr("/nonexistent-folder", "eng", 3, 3), nullptr);
    EXPECT_EQ(createOcr(LEXICORE_TEST_TESSDATA, "no-such-language", 3, 3), nullptr);
    // The folder and language are those of a real recogniser, so only the number out of range can
    // cause the refusal, here and in the next call.
    EXPECT_EQ(createOcr(LEXICORE_TEST_TESSDATA, "eng", 99, 3), nullptr);
    EXPECT_EQ(createOcr(LEXICORE_TEST_TESSDATA, "eng", 3, -1), nullptr);
    EXPECT_EQ(getTextExTest(nullptr, pixels, 0, 0, 2, 2), nullptr);
    EXPECT_EQ(getTextWithPosTest(nullptr, pixels, 2, 0, 0, 2, 2), nullptr);
    EXPECT_EQ(setOcrVariable(nullptr, "a", "b"), LC_FALSE);
    // These return nothing to compare; coming back at all is the check. ocFree must accept both a
    // null address and the address of a null pointer.
    releaseOcr(nullptr);
    delMat(nullptr);
    ocFree(nullptr);
    char *empty = nullptr;
    ocFree(&empty);
    EXPECT_EQ(empty, nullptr);
}

// ocFree takes the address of the pointer so that it can null it, which leaves the caller no
// dangling pointer to free twice.
TEST(CInterface, OcFreeClearsTheCallersPointer) {
    unsigned char mask[4] = {0xFF, 0, 0, 0};
    int count = 0;
    int *rects = findRect(mask, 2, 2, &count, 0.0f);
    ASSERT_NE(rects, nullptr);
    ocFree(&rects);
    EXPECT_EQ(rects, nullptr);
}

TEST(CInterface, TextRowsComeAsTheirFirstAndLastLines) {
    unsigned char mask[4 * 10] = {0};
    for (const int y : {1, 2, 6, 7, 8}) mask[y * 4] = mask[y * 4 + 1] = 0xFF;
    int count = 0;
    int *rows = findTextRows(mask, 4, 10, &count);
    ASSERT_NE(rows, nullptr);
    ASSERT_EQ(count, 2);
    EXPECT_EQ(std::vector<int>(rows, rows + 4), (std::vector<int>{1, 2, 6, 8}));
    ocFree(&rows);
}

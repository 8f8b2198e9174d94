// The start of a test: checks, the range actually used, the job and the
// dialog's copy of it, over a real picture model.
#include "testing/test_start.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/testing/testing_support.h"

using namespace qm::imaging;
using namespace qm::testing;

namespace {

constexpr int kViewWidth = 680;
constexpr int kViewHeight = 310;

// A view holding a black picture with one white block at x 100..139, y 50..69,
// binarised so that the block is white.
class TestStartView : public ::testing::Test {
protected:
    // A fatal check that fails here keeps the test body from running, so the tests can rely on a
    // loaded and binarised picture.
    void SetUp() override {
        view.SetClientSize(kViewWidth, kViewHeight);
        // Four bytes per pixel, all zero, make a black picture. The loop below sets only the three
        // colour bytes; the block starts at byte (50 * 680 + 100) * 4 = 136400.
        std::vector<unsigned char> bgrx(static_cast<size_t>(kViewWidth) * kViewHeight * 4, 0);
        for (int y = 50; y < 70; ++y)
            for (int x = 100; x < 140; ++x)
                for (int b = 0; b < 3; ++b)
                    bgrx[(static_cast<size_t>(y) * kViewWidth + x) * 4 + b] = 255;
        ASSERT_TRUE(view.SetImage(bgrx.data(), kViewWidth, kViewHeight, kViewWidth * 4));
        ASSERT_TRUE(view.Binarize(127, 255, 0));
    }

    // The bounds are half open, matching the loops that paint the block.
    static bool InBlock(int x, int y) { return x >= 100 && x < 140 && y >= 50 && y < 70; }

    PictureModel view;
};

// The numbers all differ, so a value copied into the wrong field of the job is noticed.
TestControls Controls() {
    TestControls c;
    c.dictPath = "/fonts/dict.traineddata";
    c.findCmd = 1;
    c.level = 2;
    c.oem = 3;
    c.psm = 7;
    c.whitelist = "0123";
    return c;
}

}  // namespace

TEST_F(TestStartView, WithoutRangeTheWholeViewIsUsedAndTheStoredRangeStaysZero) {
    // A default range is all zero and stands for no range chosen. The whole view is then used for
    // the job only, and the stored range is not filled in.
    const ViewRect stored;
    std::unique_ptr<TestJob> job;
    std::optional<TestJob> lastTest;
    auto sink = std::make_shared<RecordingSink>();
    ASSERT_EQ(PrepareTestJob(Controls(), stored, view, sink, job, lastTest), TestStart::Ready);
    ASSERT_TRUE(job);
    EXPECT_TRUE(stored.IsZero());
    EXPECT_EQ(job->width, kViewWidth);
    EXPECT_EQ(job->height, kViewHeight);
    ASSERT_EQ(job->mask.size(), static_cast<size_t>(kViewWidth) * kViewHeight);
    // Row 60, column 120 lies inside the white block, at index 60 * 680 + 120 = 40920; index 0 is
    // the black corner.
    EXPECT_EQ(job->mask[static_cast<size_t>(60) * kViewWidth + 120], 0xFF);
    EXPECT_EQ(job->mask[0], 0);
    EXPECT_EQ(job->findCmd, 1);
    EXPECT_EQ(job->level, 2);
    EXPECT_EQ(job->oem, 3);
    EXPECT_EQ(job->psm, 7);
    EXPECT_EQ(job->dictPath, "/fonts/dict.traineddata");
    EXPECT_EQ(job->whitelist, "0123");
    EXPECT_EQ(job->receiver, sink);

    ASSERT_TRUE(lastTest);
    EXPECT_EQ(lastTest->psm, 7);
    EXPECT_EQ(lastTest->dictPath, job->dictPath);
    EXPECT_EQ(lastTest->whitelist, "0123");
    EXPECT_EQ(lastTest->width, kViewWidth);
    // The dialog's copy keeps the settings and the size but not the pixels.
    EXPECT_TRUE(lastTest->mask.empty());
}

TEST_F(TestStartView, RangeSmallerThanTheViewGivesItsOwnPixels) {
    // Right and bottom are exclusive, so the job is 130 - 90 = 40 wide and 75 - 45 = 30 high, 1200
    // bytes. The range overlaps the block only in part: the first white pixel is at column 10, row
    // 5 of the mask.
    const ViewRect range{90, 45, 130, 75};
    std::unique_ptr<TestJob> job;
    std::optional<TestJob> lastTest;
    ASSERT_EQ(PrepareTestJob(Controls(), range, view, nullptr, job, lastTest), TestStart::Ready);
    ASSERT_EQ(job->width, 40);
    ASSERT_EQ(job->height, 30);
    ASSERT_EQ(job->mask.size(), 1200u);
    for (int r = 0; r < 30; ++r)
        for (int c = 0; c < 40; ++c)
            ASSERT_EQ(job->mask[static_cast<size_t>(r) * 40 + c],
                      InBlock(range.left + c, range.top + r) ? 0xFF : 0)
                << c << "," << r;
}

TEST_F(TestStartView, RangeBeyondThePictureIsCutToIt) {
    // A range taken on the whole screen reaches past the view.
    std::unique_ptr<TestJob> job;
    std::optional<TestJob> lastTest;
    ASSERT_EQ(
        PrepareTestJob(Controls(), ViewRect{600, 300, 1920, 1080}, view, nullptr, job, lastTest),
        TestStart::Ready);
    // The right edge is cut from 1920 to 680 and the bottom from 1080 to 310, which leaves 680 -
    // 600 = 80 by 310 - 300 = 10 pixels.
    EXPECT_EQ(job->width, 80);
    EXPECT_EQ(job->height, 10);
    EXPECT_EQ(job->mask.size(), 800u);
}

TEST_F(TestStartView, RefusalsChangeNothing) {
    // This view has a size but no picture, so the size alone must not count as one.
    PictureModel empty;
    empty.SetClientSize(kViewWidth, kViewHeight);
    // The second case lacks both dictionary and picture and expects NoDictionary, which fixes the
    // order of the checks.
    const struct {
        const char *dictPath;
        const PictureModel *view;
        TestStart expected;
    } cases[] = {
        {"", &view, TestStart::NoDictionary},
        {"", &empty, TestStart::NoDictionary},
        {"/fonts/dict.traineddata", &empty, TestStart::NoPicture},
    };
    for (const auto &c : cases) {
        TestControls controls = Controls();
        controls.dictPath = c.dictPath;
        std::unique_ptr<TestJob> job;
        std::optional<TestJob> lastTest = TestJob{};
        // The marker value shows that a refused start leaves the copy of the previous test in
        // place, so a snippet can still be made from it.
        lastTest->psm = 11;
        EXPECT_EQ(PrepareTestJob(controls, ViewRect{}, *c.view, nullptr, job, lastTest),
                  c.expected);
        EXPECT_FALSE(job);
        ASSERT_TRUE(lastTest);
        EXPECT_EQ(lastTest->psm, 11);
    }
}

TEST_F(TestStartView, EachStartReplacesTheCopy) {
    std::unique_ptr<TestJob> job;
    std::optional<TestJob> lastTest;
    TestControls controls = Controls();
    PrepareTestJob(controls, ViewRect{}, view, nullptr, job, lastTest);
    controls.psm = 3;
    controls.dictPath = "/fonts/other.traineddata";
    // The same job and copy are passed in again while still filled, so a start has to overwrite
    // them, not require them empty.
    PrepareTestJob(controls, ViewRect{}, view, nullptr, job, lastTest);
    EXPECT_EQ(lastTest->psm, 3);
    EXPECT_EQ(lastTest->dictPath, "/fonts/other.traineddata");
}

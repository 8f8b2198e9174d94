// The start of a test: checks, the range actually used, the job and the
// dialog's copy of it.
#include "test_start.h"

#include <gtest/gtest.h>

#include <vector>

#include "testing_support.h"

namespace {

constexpr int kViewWidth = 680;
constexpr int kViewHeight = 310;

// An image view that has a picture unless told otherwise; records the area asked for.
struct FakeView {
    bool hasPicture = true;
    int extractions = 0;
    TestRange asked;
    ExtractMaskFn Extract() {
        return [this](TestRange &area, std::vector<unsigned char> &mask) {
            ++extractions;
            asked = area;
            if (!hasPicture) return false;
            if (area.IsZero()) area = TestRange{0, 0, kViewWidth, kViewHeight};
            mask.assign(static_cast<size_t>(area.right - area.left) * (area.bottom - area.top),
                        0xFF);
            return true;
        };
    }
};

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

TEST(TestStart, WithoutRangeTheWholeViewIsUsedAndTheStoredRangeStaysZero) {
    FakeView view;
    const TestRange stored;
    std::unique_ptr<TestJob> job;
    std::optional<TestJob> lastTest;
    auto sink = std::make_shared<RecordingSink>();
    ASSERT_EQ(PrepareTestJob(Controls(), stored, view.Extract(), sink, job, lastTest),
              TestStart::Ready);
    ASSERT_TRUE(job);
    EXPECT_TRUE(stored.IsZero());
    EXPECT_EQ(job->width, kViewWidth);
    EXPECT_EQ(job->height, kViewHeight);
    EXPECT_EQ(job->mask.size(), static_cast<size_t>(kViewWidth) * kViewHeight);
    EXPECT_EQ(job->findCmd, 1);
    EXPECT_EQ(job->level, 2);
    EXPECT_EQ(job->oem, 3);
    EXPECT_EQ(job->psm, 7);
    EXPECT_EQ(job->dictPath, "/fonts/dict.traineddata");
    EXPECT_EQ(job->whitelist, "0123");
    EXPECT_EQ(job->hwnd, sink);

    ASSERT_TRUE(lastTest);
    EXPECT_EQ(lastTest->psm, 7);
    EXPECT_EQ(lastTest->dictPath, job->dictPath);
    EXPECT_EQ(lastTest->whitelist, "0123");
    EXPECT_EQ(lastTest->width, kViewWidth);
    EXPECT_TRUE(lastTest->mask.empty());
}

TEST(TestStart, RangeSmallerThanTheView) {
    FakeView view;
    std::unique_ptr<TestJob> job;
    std::optional<TestJob> lastTest;
    ASSERT_EQ(PrepareTestJob(Controls(), TestRange{10, 20, 110, 60}, view.Extract(), nullptr, job,
                             lastTest),
              TestStart::Ready);
    EXPECT_EQ(view.asked.left, 10);
    EXPECT_EQ(view.asked.bottom, 60);
    EXPECT_EQ(job->width, 100);
    EXPECT_EQ(job->height, 40);
    EXPECT_EQ(job->mask.size(), 4000u);
}

TEST(TestStart, RefusalsChangeNothing) {
    const struct {
        const char *dictPath;
        bool hasPicture;
        TestStart expected;
        int extractions;
    } cases[] = {
        {"", true, TestStart::NoDictionary, 0},
        {"", false, TestStart::NoDictionary, 0},
        {"/fonts/dict.traineddata", false, TestStart::NoPicture, 1},
    };
    for (const auto &c : cases) {
        FakeView view;
        view.hasPicture = c.hasPicture;
        TestControls controls = Controls();
        controls.dictPath = c.dictPath;
        std::unique_ptr<TestJob> job;
        std::optional<TestJob> lastTest = TestJob{};
        lastTest->psm = 11;
        EXPECT_EQ(PrepareTestJob(controls, TestRange{}, view.Extract(), nullptr, job, lastTest),
                  c.expected);
        EXPECT_EQ(view.extractions, c.extractions);
        EXPECT_FALSE(job);
        ASSERT_TRUE(lastTest);
        EXPECT_EQ(lastTest->psm, 11);
    }
}

TEST(TestStart, EachStartReplacesTheCopy) {
    FakeView view;
    std::unique_ptr<TestJob> job;
    std::optional<TestJob> lastTest;
    TestControls controls = Controls();
    PrepareTestJob(controls, TestRange{}, view.Extract(), nullptr, job, lastTest);
    controls.psm = 3;
    controls.dictPath = "/fonts/other.traineddata";
    PrepareTestJob(controls, TestRange{}, view.Extract(), nullptr, job, lastTest);
    EXPECT_EQ(lastTest->psm, 3);
    EXPECT_EQ(lastTest->dictPath, "/fonts/other.traineddata");
}

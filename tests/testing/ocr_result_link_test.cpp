// A test worker's result reaches the window's handler through the link.
#include "testing/ocr_result_link.h"

#include <gtest/gtest.h>

#include <thread>

#include "base/text_convert.h"
#include "testing/test_run.h"
#include "tests/support/call_queue.h"
#include "trainer/app_paths.h"

using namespace qm::base;
using namespace qm::testing;

TEST(OcrResultLink, StartedWorkerDeliversANullResultForAnUnusableLibrary) {
    CallQueue window;
    DialogLink link([&](std::function<void()> call) { window.Post(std::move(call)); });
    // Starts false, so that true proves the handler ran and got no text.
    bool gotNull = false;
    auto receiver = std::make_shared<OcrResultLink>(
        link, [&](std::optional<std::string> text) { gotNull = !text.has_value(); });
    // This is a global that stays set after the test, so later tests in the process must set their
    // own.
    qm::trainer::g_tessdataDir = AnsiToWide(::testing::TempDir()) + L"link_tessdata";
    auto job = std::make_unique<TestJob>();
    job->dictPath = "/nonexistent/none.traineddata";
    job->receiver = receiver;
    ASSERT_TRUE(StartTestWorker(std::move(job)));
    // Blocks until the worker's result is posted, then runs the handler on this thread.
    window.Take()();
    EXPECT_TRUE(gotNull);
}

TEST(OcrResultLink, TextArrivesWhole) {
    CallQueue window;
    DialogLink link([&](std::function<void()> call) { window.Post(std::move(call)); });
    std::optional<std::string> shown;
    OcrResultLink receiver(link, [&](std::optional<std::string> text) { shown = std::move(text); });
    // The thread holds receiver by reference, so it must be joined before receiver goes out of
    // scope. The handler runs on the test's thread through the queue, so shown is written and read
    // on one thread.
    std::thread worker([&] { receiver.SendOcrResult(std::make_unique<std::string>("OPEN 7")); });
    window.Take()();
    worker.join();
    EXPECT_EQ(shown, std::optional<std::string>("OPEN 7"));
}

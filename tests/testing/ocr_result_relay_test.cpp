// Result hand-over from the worker thread to a user-interface thread.
#include "ocr_result_relay.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

#include "app_paths.h"
#include "test_run.h"
#include "text_convert.h"

namespace {

// A stand-in for the user-interface thread's queue of posted calls.
class CallQueue {
public:
    // May be called from any thread; the lock guards the queue.
    void Post(std::function<void()> call) {
        std::lock_guard<std::mutex> guard(lock);
        calls.push_back(std::move(call));
        arrived.notify_all();
    }
    // Waits without a time limit, so a call that is never posted hangs the test. The call is
    // returned rather than run here, so it executes after the lock is released and may post again.
    std::function<void()> Take() {
        std::unique_lock<std::mutex> hold(lock);
        arrived.wait(hold, [&] { return !calls.empty(); });
        auto call = std::move(calls.front());
        calls.pop_front();
        return call;
    }

private:
    std::mutex lock;
    std::condition_variable arrived;
    std::deque<std::function<void()>> calls;
};

}  // namespace

TEST(OcrResultRelay, WorkerWaitsUntilTheResultWasHandled) {
    CallQueue ui;
    std::string shown;
    auto relay = std::make_shared<OcrResultRelay>(
        [&](std::function<void()> call) { ui.Post(std::move(call)); },
        [&](std::unique_ptr<std::string> text) { shown = text ? *text : "(null)"; });
    // Atomic because the worker writes it while the test's thread reads it.
    std::atomic<bool> returned{false};
    std::thread worker([&] {
        relay->SendOcrResult(std::make_unique<std::string>("text"));
        returned = true;
    });
    auto call = ui.Take();
    // The call has been taken but not run, so the worker must still be waiting inside
    // SendOcrResult. Running the call is what lets it go on, so this check has to come before it.
    EXPECT_FALSE(returned);
    call();
    worker.join();
    EXPECT_TRUE(returned);
    EXPECT_EQ(shown, "text");
}

// Takes the posted call without running it, then detaches. Detach has to wake the worker, or the
// join would hang.
TEST(OcrResultRelay, DetachedReceiverReleasesTheWorkerAndIsNotCalled) {
    CallQueue ui;
    int handled = 0;
    auto relay = std::make_shared<OcrResultRelay>(
        [&](std::function<void()> call) { ui.Post(std::move(call)); },
        [&](std::unique_ptr<std::string>) { ++handled; });
    std::thread worker([&] { relay->SendOcrResult(std::make_unique<std::string>("late")); });
    auto pending = ui.Take();
    relay->Detach();
    worker.join();  // returns although the posted call never ran
    pending();      // a queue that still runs it calls no receiver
    // Sent from the test's own thread with nobody emptying the queue: after Detach it must return
    // at once instead of waiting. The count of 0 covers both this and the pending call.
    relay->SendOcrResult(nullptr);
    EXPECT_EQ(handled, 0);
}

// The dictionary does not exist, so the worker has no text to send and must still deliver a null
// pointer, which keeps the receiver from waiting forever.
TEST(OcrResultRelay, StartedWorkerDeliversANullResultForAnUnusableLibrary) {
    CallQueue ui;
    bool gotNull = false;
    auto relay = std::make_shared<OcrResultRelay>(
        [&](std::function<void()> call) { ui.Post(std::move(call)); },
        [&](std::unique_ptr<std::string> text) { gotNull = text == nullptr; });
    g_tessdataDir = AnsiToWide(testing::TempDir()) + L"relay_tessdata";
    auto job = std::make_unique<TestJob>();
    job->dictPath = "/nonexistent/none.traineddata";
    job->hwnd = relay;
    ASSERT_TRUE(StartTestWorker(std::move(job)));
    // Waits for the worker's post and handles it on this thread, which also releases the worker.
    ui.Take()();
    EXPECT_TRUE(gotNull);
}

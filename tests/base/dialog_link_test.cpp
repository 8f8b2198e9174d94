// Calls from workers reach the window's thread while the window is linked, and
// never after it has detached; a sent call holds its worker until it has run.
#include "base/dialog_link.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/call_queue.h"

using qm::base::DialogLink;

namespace {

DialogLink LinkTo(CallQueue &window) {
    return DialogLink([&window](std::function<void()> call) { window.Post(std::move(call)); });
}

}  // namespace

TEST(DialogLink, PostedCallsRunOnTheWindowThreadInOrderUntilDetached) {
    CallQueue window;
    const DialogLink link = LinkTo(window);
    std::vector<std::string> seen;
    std::thread worker([&, copy = link] {
        copy.Post([&] { seen.push_back("first"); });
        copy.Post([&] { seen.push_back("second"); });
    });
    worker.join();
    EXPECT_TRUE(seen.empty());  // nothing runs on the worker
    window.RunAll();
    EXPECT_EQ(seen, (std::vector<std::string>{"first", "second"}));

    link.Post([&] { seen.push_back("queued before detach"); });
    link.Detach();
    link.Post([&] { seen.push_back("after detach"); });
    window.RunAll();
    EXPECT_EQ(seen.size(), 2u);
}

TEST(DialogLink, SentCallHoldsTheWorkerUntilItHasRun) {
    CallQueue window;
    const DialogLink link = LinkTo(window);
    std::string shown;
    std::atomic<bool> returned{false};
    std::atomic<bool> ran{false};
    std::thread worker([&] {
        ran = link.Send([&] { shown = "text"; });
        returned = true;
    });
    auto call = window.Take();
    EXPECT_FALSE(returned);
    call();
    worker.join();
    EXPECT_TRUE(ran);
    EXPECT_EQ(shown, "text");
}

TEST(DialogLink, DetachReleasesAWaitingSenderAndItsCallNeverRuns) {
    CallQueue window;
    const DialogLink link = LinkTo(window);
    int handled = 0;
    std::atomic<bool> ran{true};
    std::thread worker([&] { ran = link.Send([&] { ++handled; }); });
    auto pending = window.Take();
    link.Detach();
    worker.join();  // returns although the queued call has not run
    pending();      // a queue that still runs it reaches no window
    EXPECT_FALSE(ran);
    EXPECT_FALSE(link.Send([&] { ++handled; }));
    EXPECT_EQ(handled, 0);
}

TEST(DialogLink, UnlinkedDropsEverything) {
    const DialogLink none;
    int handled = 0;
    none.Post([&] { ++handled; });
    EXPECT_FALSE(none.Send([&] { ++handled; }));
    none.Detach();
    EXPECT_EQ(handled, 0);
}

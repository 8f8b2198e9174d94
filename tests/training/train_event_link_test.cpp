// A job's messages reach the window's handlers, in order, until the window detaches.
#include "training/train_event_link.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/call_queue.h"

using namespace qm::base;
using namespace qm::training;

TEST(TrainEventLink, ForwardsEveryMessageInOrderUntilDetached) {
    CallQueue window;
    // The link hands its calls to the queue, which stands in for the window's event loop; they run
    // when the test calls RunAll.
    DialogLink link([&](std::function<void()> call) { window.Post(std::move(call)); });
    std::vector<std::string> seen;
    TrainEventLink::Handlers handlers;
    handlers.progress = [&](int percent) { seen.push_back("progress " + std::to_string(percent)); };
    handlers.done = [&](TrainResult result, std::string output) {
        seen.push_back("done " + std::to_string(result) + " " + output);
    };
    handlers.toolOutput = [&](std::string text) { seen.push_back("tool " + text); };
    TrainEventLink events(link, handlers);
    events.PostTrainProgress(10);
    events.PostToolOutput("abc");
    events.PostTrainDone(9, "abc");
    // Has to come before the detach, so that the first three messages are handled while the window
    // is still attached.
    window.RunAll();
    link.Detach();
    events.PostTrainProgress(100);
    events.PostToolOutput("late");
    events.PostTrainDone(0, "");
    // Runs anything the late messages may have queued; without this a call still waiting there
    // would go unnoticed.
    window.RunAll();
    EXPECT_EQ(seen, (std::vector<std::string>{"progress 10", "tool abc", "done 9 abc"}));
}

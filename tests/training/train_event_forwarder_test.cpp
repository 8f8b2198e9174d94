// The dialog's receiver of job messages forwards until it is detached.
#include "train_event_forwarder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST(TrainEventForwarder, ForwardsEveryMessageUntilDetached) {
    std::vector<std::string> seen;
    TrainEventForwarder forwarder(
        [&](int percent) { seen.push_back("progress " + std::to_string(percent)); },
        [&](TrainResult result, std::string output) {
            seen.push_back("done " + std::to_string(result) + " " + output);
        },
        [&](std::string text) { seen.push_back("tool " + text); });
    // No queue is run in this test: each message must have reached its handler by the time the
    // posting call returns.
    forwarder.PostTrainProgress(10);
    forwarder.PostToolOutput("abc");
    forwarder.PostTrainDone(9, "abc");
    forwarder.Detach();
    forwarder.PostTrainProgress(100);
    forwarder.PostToolOutput("late");
    forwarder.PostTrainDone(0, "");
    // Comparing the whole list checks the order and also that none of the three messages posted
    // after the detach added an entry.
    EXPECT_EQ(seen, (std::vector<std::string>{"progress 10", "tool abc", "done 9 abc"}));
}

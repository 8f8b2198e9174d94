// A receiver of a job's and the tool runner's messages that hands each one to
// a function (the dialog's event queueing) until it is detached. The dialog
// detaches it when it goes, so a job that outlives the dialog posts into
// nothing instead of into a window that no longer exists.
#pragma once

#include <functional>
#include <mutex>
#include <string>

#include "train_events.h"

class TrainEventForwarder : public TrainEventSink, public ToolOutputSink {
public:
    TrainEventForwarder(std::function<void(int)> progress,
                        std::function<void(TrainResult, std::string)> done,
                        std::function<void(std::string)> toolOutput);

    void PostTrainProgress(int percent) override;
    void PostTrainDone(TrainResult result, std::string output) override;
    void PostToolOutput(std::string text) override;

    // After this returns no function is called again.
    void Detach();

private:
    std::mutex m_lock;
    std::function<void(int)> m_progress;
    std::function<void(TrainResult, std::string)> m_done;
    std::function<void(std::string)> m_toolOutput;
};

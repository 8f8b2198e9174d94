// A window's receiver of a job's messages and of the tool runner's output: each
// message is posted through a dialog link to the window's handlers, and dropped
// once the window has detached the link.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "base/dialog_link.h"
#include "training/train_events.h"

namespace qm::training {

class TrainEventLink : public TrainEventSink, public ToolOutputSink {
public:
    // Run on the window's thread.
    struct Handlers {
        std::function<void(int percent)> progress;
        std::function<void(TrainResult result, std::string output)> done;
        std::function<void(std::string text)> toolOutput;
        std::function<void(std::string line)> toolLine;  // may be empty
    };

    TrainEventLink(base::DialogLink link, Handlers handlers);

    void PostTrainProgress(int percent) override;
    void PostTrainDone(TrainResult result, std::string output) override;
    void PostToolOutput(std::string text) override;
    void PostToolLine(std::string line) override;

private:
    base::DialogLink m_link;
    std::shared_ptr<const Handlers> m_handlers;
};

}  // namespace qm::training

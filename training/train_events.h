// The messages that a training job and the tool runner post to windows,
// behind interfaces the dialog implements (as queued events), so that this
// library needs no window toolkit. Every call may come from any thread, must
// return without waiting for the receiver, and must stay harmless after the
// receiving window has gone (the dialog does not wait for a running job).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace qm::training {

// The result code of a training job (see train_job.h for the values).
using TrainResult = int32_t;

// Receiver of WM_TOOL_OUTPUT: the whole output text of the job so far. The
// text belongs to the receiver.
class ToolOutputSink {
public:
    virtual ~ToolOutputSink() = default;
    virtual void PostToolOutput(std::string text) = 0;
    // One line about a long tool run while it goes on (a training's error as
    // it falls), for the log; receivers that show only whole texts pass it over.
    virtual void PostToolLine(std::string line) { (void)line; }
};

// Receiver of a job's WM_TRAIN_PROGRESS and WM_TRAIN_DONE.
class TrainEventSink {
public:
    virtual ~TrainEventSink() = default;
    virtual void PostTrainProgress(int percent) = 0;
    // Posted exactly once, as the job's last message; the text belongs to the receiver.
    virtual void PostTrainDone(TrainResult result, std::string output) = 0;
};

// The application's main window, to which the tool runner posts its output;
// none (the default) drops those messages.
void SetMainWindowSink(std::shared_ptr<ToolOutputSink> sink);
// Drops the sink only while it is `sink`: a window that closes after another
// one has taken its place leaves the newer one its messages.
void ClearMainWindowSink(const ToolOutputSink *sink);
std::shared_ptr<ToolOutputSink> MainWindowSink();

}  // namespace qm::training

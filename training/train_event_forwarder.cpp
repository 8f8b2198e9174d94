/*
 * Passes each message to its function while holding one mutex, which Detach takes as well: it
 * waits for a call in progress, and later messages find empty functions and do nothing.
 */
#include "train_event_forwarder.h"

TrainEventForwarder::TrainEventForwarder(std::function<void(int)> progress,
                                         std::function<void(TrainResult, std::string)> done,
                                         std::function<void(std::string)> toolOutput)
    : m_progress(std::move(progress)),
      m_done(std::move(done)),
      m_toolOutput(std::move(toolOutput)) {}

void TrainEventForwarder::PostTrainProgress(int percent) {
    std::lock_guard<std::mutex> lock(m_lock);
    if (m_progress) m_progress(percent);
}

void TrainEventForwarder::PostTrainDone(TrainResult result, std::string output) {
    std::lock_guard<std::mutex> lock(m_lock);
    if (m_done) m_done(result, std::move(output));
}

void TrainEventForwarder::PostToolOutput(std::string text) {
    std::lock_guard<std::mutex> lock(m_lock);
    if (m_toolOutput) m_toolOutput(std::move(text));
}

// Must not be called from inside one of the functions: the lock is already held there and is not
// recursive.
void TrainEventForwarder::Detach() {
    std::lock_guard<std::mutex> lock(m_lock);
    m_progress = nullptr;
    m_done = nullptr;
    m_toolOutput = nullptr;
}

/*
 * Wraps each message in a closure and posts it through the dialog link; the handler is looked up
 * only when the closure runs, and an empty handler drops the message.
 */
#include "training/train_event_link.h"

#include <utility>

namespace qm::training {

// The closures share this one handler set, so a message still queued keeps it alive after the link
// object is gone.
TrainEventLink::TrainEventLink(base::DialogLink link, Handlers handlers)
    : m_link(std::move(link)), m_handlers(std::make_shared<const Handlers>(std::move(handlers))) {}

void TrainEventLink::PostTrainProgress(int percent) {
    m_link.Post([handlers = m_handlers, percent] {
        if (handlers->progress) handlers->progress(percent);
    });
}

void TrainEventLink::PostTrainDone(TrainResult result, std::string output) {
    m_link.Post([handlers = m_handlers, result, output = std::move(output)]() mutable {
        if (handlers->done) handlers->done(result, std::move(output));
    });
}

void TrainEventLink::PostToolOutput(std::string text) {
    m_link.Post([handlers = m_handlers, text = std::move(text)]() mutable {
        if (handlers->toolOutput) handlers->toolOutput(std::move(text));
    });
}

void TrainEventLink::PostToolLine(std::string line) {
    m_link.Post([handlers = m_handlers, line = std::move(line)]() mutable {
        if (handlers->toolLine) handlers->toolLine(std::move(line));
    });
}

}  // namespace qm::training

// Carries calls from worker threads to a window's thread and drops them once the
// window has detached, so a worker that outlives its window hands its result to
// nobody instead of to a window that no longer exists. Copies share one link.
#pragma once

#include <functional>
#include <memory>

namespace qm::base {

class DialogLink {
public:
    // Queues a call to run later on the window's thread (wx: CallAfter). It must
    // not run the call before it returns.
    using Queue = std::function<void(std::function<void()>)>;

    DialogLink() = default;  // linked to no window: every call is dropped
    explicit DialogLink(Queue queue);

    // Any thread: `call` runs on the window's thread unless the window has
    // detached before its turn. Returns at once (a posted message).
    void Post(std::function<void()> call) const;

    // Any thread but the window's: as Post, then waits until the call has run or
    // the window has detached (a sent message). True when the call ran.
    bool Send(std::function<void()> call) const;

    // The window's thread, before the window goes: queued and later calls are
    // dropped, and a waiting Send returns.
    void Detach() const;

private:
    struct State;
    std::shared_ptr<State> m_state;
};

}  // namespace qm::base

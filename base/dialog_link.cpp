/*
 * Hands calls from worker threads to a window's queue and lets the window cancel them. Copies of a
 * link and the queued calls share one State, whose mutex guards the detached flag and the delivery
 * results. The flag is checked when a call is queued and again when its turn comes.
 */
#include "base/dialog_link.h"

#include <condition_variable>
#include <mutex>
#include <utility>

namespace qm::base {

struct DialogLink::State {
    std::mutex lock;
    std::condition_variable changed;
    bool detached = false;
    Queue queue;
};

DialogLink::DialogLink(Queue queue) : m_state(std::make_shared<State>()) {
    m_state->queue = std::move(queue);
}

void DialogLink::Post(std::function<void()> call) const {
    if (!m_state) return;
    std::shared_ptr<State> state = m_state;
    std::lock_guard<std::mutex> hold(state->lock);
    if (state->detached) return;
    // The queue is invoked under the lock and the queued call takes the same non-recursive mutex,
    // so a queue that ran it at once would deadlock.
    state->queue([state, call = std::move(call)] {
        {
            std::lock_guard<std::mutex> guard(state->lock);
            if (state->detached) return;
        }
        // Detach runs on this same thread, so the window stays alive during the call.
        call();
    });
}

bool DialogLink::Send(std::function<void()> call) const {
    if (!m_state) return false;
    struct Delivery {
        bool done = false;
        bool ran = false;
    };
    // Shared, because after a Detach Send returns while its queued call may still be pending and
    // later writes here.
    auto delivery = std::make_shared<Delivery>();
    std::shared_ptr<State> state = m_state;
    std::unique_lock<std::mutex> hold(state->lock);
    if (state->detached) return false;
    // Queued under the lock: Detach cannot slip in between the check and the queueing.
    state->queue([state, delivery, call = std::move(call)] {
        bool live = false;
        {
            std::lock_guard<std::mutex> guard(state->lock);
            live = !state->detached;
        }
        // Runs without the lock, so `call` may itself use this link's Post or Detach.
        if (live) call();
        std::lock_guard<std::mutex> guard(state->lock);
        delivery->ran = live;
        delivery->done = true;
        state->changed.notify_all();
    });
    state->changed.wait(hold, [&] { return delivery->done || state->detached; });
    return delivery->ran;
}

void DialogLink::Detach() const {
    if (!m_state) return;
    std::lock_guard<std::mutex> guard(m_state->lock);
    m_state->detached = true;
    m_state->changed.notify_all();
}

}  // namespace qm::base

#include "ocr_result_relay.h"

#include <condition_variable>
#include <mutex>
#include <utility>

struct OcrResultRelay::State {
    std::mutex lock;
    std::condition_variable changed;
    bool detached = false;
    Post post;
    Handle handle;
};

namespace {

struct Delivery {
    std::unique_ptr<std::string> text;
    bool done = false;
};

}  // namespace

OcrResultRelay::OcrResultRelay(Post post, Handle handle) : m_state(std::make_shared<State>()) {
    m_state->post = std::move(post);
    m_state->handle = std::move(handle);
}

void OcrResultRelay::SendOcrResult(std::unique_ptr<std::string> text) {
    auto delivery = std::make_shared<Delivery>();
    delivery->text = std::move(text);
    std::unique_lock<std::mutex> hold(m_state->lock);
    if (m_state->detached) return;
    std::shared_ptr<State> state = m_state;
    // Posting under the lock: Detach cannot slip in between the check and the post.
    state->post([state, delivery] {
        bool live = false;
        {
            std::lock_guard<std::mutex> guard(state->lock);
            live = !state->detached;
        }
        // Detach runs on this same thread, so the receiver stays alive during the call.
        if (live) state->handle(std::move(delivery->text));
        std::lock_guard<std::mutex> guard(state->lock);
        delivery->done = true;
        state->changed.notify_all();
    });
    state->changed.wait(hold, [&] { return delivery->done || state->detached; });
}

void OcrResultRelay::Detach() {
    std::lock_guard<std::mutex> guard(m_state->lock);
    m_state->detached = true;
    m_state->changed.notify_all();
}

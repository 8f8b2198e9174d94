// A stand-in for a window thread's queue of posted calls, for the tests of
// links that carry results from workers to windows.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>

class CallQueue {
public:
    void Post(std::function<void()> call) {
        std::lock_guard<std::mutex> guard(m_lock);
        m_calls.push_back(std::move(call));
        m_arrived.notify_all();
    }
    // Waits for the next posted call and hands it out without running it.
    std::function<void()> Take() {
        std::unique_lock<std::mutex> hold(m_lock);
        m_arrived.wait(hold, [&] { return !m_calls.empty(); });
        auto call = std::move(m_calls.front());
        m_calls.pop_front();
        return call;
    }
    // Runs every call posted so far, in order.
    void RunAll() {
        for (;;) {
            std::function<void()> call;
            {
                std::lock_guard<std::mutex> guard(m_lock);
                if (m_calls.empty()) return;
                call = std::move(m_calls.front());
                m_calls.pop_front();
            }
            call();
        }
    }

private:
    std::mutex m_lock;
    std::condition_variable m_arrived;
    std::deque<std::function<void()>> m_calls;
};

// Delivers a test result on the user-interface thread and lets the worker
// wait until it has been handled there, as a sent window message does.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "test_job.h"

class OcrResultRelay : public OcrResultSink {
public:
    // Queues a call on the user-interface thread (wx: CallAfter); it must not
    // run the call before returning.
    using Post = std::function<void(std::function<void()>)>;
    // Handles WM_OCR_RESULT there; takes the text over.
    using Handle = std::function<void(std::unique_ptr<std::string>)>;

    OcrResultRelay(Post post, Handle handle);

    // Worker side: returns once the result was handled, or at once when the
    // receiver has gone (the text is then dropped).
    void SendOcrResult(std::unique_ptr<std::string> text) override;

    // User-interface thread, before the receiver goes away: later results are
    // dropped and a waiting worker goes on.
    void Detach();

private:
    struct State;
    std::shared_ptr<State> m_state;
};

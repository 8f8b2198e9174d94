// A window's receiver of a test result: the worker's text is sent through a
// dialog link to the window's handler, and the worker waits until it has run
// there, or until the window has detached the link.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "base/dialog_link.h"
#include "testing/test_job.h"

namespace qm::testing {

class OcrResultLink : public OcrResultSink {
public:
    // Runs on the window's thread and takes the text over.
    using Handler = std::function<void(std::optional<std::string> text)>;

    OcrResultLink(base::DialogLink link, Handler handle);

    void SendOcrResult(std::unique_ptr<std::string> text) override;

private:
    base::DialogLink m_link;
    Handler m_handle;
};

}  // namespace qm::testing

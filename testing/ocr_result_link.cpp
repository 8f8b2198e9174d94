/*
 * Turns a worker's text into an optional, null becoming empty, and runs the handler with it
 * through the link.
 */
#include "testing/ocr_result_link.h"

#include <memory>
#include <utility>

namespace qm::testing {

OcrResultLink::OcrResultLink(base::DialogLink link, Handler handle)
    : m_link(std::move(link)), m_handle(std::move(handle)) {}

void OcrResultLink::SendOcrResult(std::unique_ptr<std::string> text) {
    // Held by shared_ptr, the slot keeps the lambda copyable, which a captured unique_ptr would
    // not.
    auto slot = std::make_shared<std::optional<std::string>>();
    if (text) *slot = std::move(*text);
    m_link.Send([handle = m_handle, slot] { handle(std::move(*slot)); });
}

}  // namespace qm::testing

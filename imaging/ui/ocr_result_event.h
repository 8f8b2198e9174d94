// WM_OCR_RESULT as a wx event: a recognition worker's text in the narrow system
// text, or none when there is no result. Sent by both programs' workers.
#pragma once

#include <wx/event.h>

#include <optional>
#include <string>

namespace qm::imaging {

class OcrResultEvent : public wxEvent {
public:
    OcrResultEvent(wxEventType type, std::optional<std::string> text)
        : wxEvent(0, type), m_text(std::move(text)) {}
    wxEvent *Clone() const override { return new OcrResultEvent(*this); }

    std::optional<std::string> m_text;
};

wxDECLARE_EVENT(WM_OCR_RESULT, OcrResultEvent);

}  // namespace qm::imaging

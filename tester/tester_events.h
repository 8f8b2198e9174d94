// The recognition worker's message to the tester dialog.
#pragma once

#include <wx/event.h>

#include <optional>
#include <string>

// The run's text in the narrow system text, or none when the engine found nothing usable.
class OcrResultEvent : public wxEvent {
public:
    OcrResultEvent(wxEventType type, std::optional<std::string> text)
        : wxEvent(0, type), m_text(std::move(text)) {}
    wxEvent *Clone() const override { return new OcrResultEvent(*this); }

    std::optional<std::string> m_text;
};

wxDECLARE_EVENT(WM_OCR_RESULT, OcrResultEvent);

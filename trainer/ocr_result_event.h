// WM_OCR_RESULT as a wx event: the test worker's text (null = no result),
// which the handler takes over.
#pragma once

#include <wx/event.h>

#include <memory>
#include <string>

class OcrResultEvent : public wxEvent {
public:
    OcrResultEvent(wxEventType type, std::shared_ptr<std::string> text)
        : wxEvent(0, type), m_text(std::move(text)) {}
    wxEvent *Clone() const override { return new OcrResultEvent(*this); }

    std::shared_ptr<std::string> m_text;  // narrow ANSI
};
wxDECLARE_EVENT(WM_OCR_RESULT, OcrResultEvent);

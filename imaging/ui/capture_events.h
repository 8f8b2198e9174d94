// What the capture window sends to its owner when the user finishes.
#pragma once

#include <wx/bitmap.h>
#include <wx/event.h>

#include "imaging/pixel_rect.h"

namespace qm::imaging {

// The finished rectangle (screen pixels, normalised) and, in screenshot mode,
// the chosen part of the frozen screen, which the receiver takes over.
class CaptureEvent : public wxEvent {
public:
    CaptureEvent(wxEventType type, const PixelRect &rect, const wxBitmap &bitmap = wxBitmap())
        : wxEvent(0, type), m_rect(rect), m_bitmap(bitmap) {}
    wxEvent *Clone() const override { return new CaptureEvent(*this); }

    PixelRect m_rect;
    wxBitmap m_bitmap;
};

// Screenshot mode.
wxDECLARE_EVENT(WM_CAPTURE_BITMAP, CaptureEvent);
// Range mode.
wxDECLARE_EVENT(WM_RANGE_SELECTED, CaptureEvent);

}  // namespace qm::imaging

// The borderless full-screen window over a frozen picture of the screen in
// which the user picks a rectangle.
#pragma once

#include <wx/frame.h>

#include "capture_events.h"
#include "capture_session.h"
#include "x_rect_tracker.h"

class CSnapCipWnd : public wxFrame {
public:
    CSnapCipWnd();

    // Creates the hidden window; the results go to owner.
    bool CreateCaptureWindow(wxWindow *owner);
    // Freezes the screen and shows the window. area: where the pointer may
    // go (screen pixels); an empty area leaves it free.
    void StartCapture(int mode, const PixelRect &area);

    const CaptureSession &Session() const { return m_session; }

private:
    void OnPaint(wxPaintEvent &event);
    void OnLeftDown(wxMouseEvent &event);
    void OnLeftUp(wxMouseEvent &event);
    void OnLeftDClick(wxMouseEvent &event);
    void OnRightDown(wxMouseEvent &event);
    void OnMotion(wxMouseEvent &event);
    void OnSetCursor(wxSetCursorEvent &event);
    void OnClose(wxCloseEvent &event);

    void Finish();
    void Cancel();
    PixelPoint Confined(PixelPoint p) const;

    wxWindow *m_owner = nullptr;
    CXRectTracker m_tracker;
    CaptureSession m_session{m_tracker};
    RgbImage m_snapshot;
    RgbImage m_frame;
    bool m_finishAfterTrack = false;
};

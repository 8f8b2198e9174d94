// The borderless full-screen window over a frozen picture of the screen in
// which the user picks a rectangle.
#pragma once

#include <wx/dialog.h>
#include <wx/timer.h>

#include "imaging/capture_session.h"
#include "imaging/ui/capture_events.h"
#include "imaging/ui/x_rect_tracker.h"

namespace qm::imaging {

// The window is modal while shown: a modal owner would otherwise keep all
// input from it. StartCapture therefore returns when the user finished or
// cancelled, after the result has been sent.
class CSnapCipWnd : public wxDialog {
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

    void TrackSoon(int hit, PixelPoint start, bool band);
    void OnTrackTimer(wxTimerEvent &event);
    void Finish();
    void Cancel();
    PixelPoint Confined(PixelPoint p) const;

    wxWindow *m_owner = nullptr;
    CXRectTracker m_tracker;
    CaptureSession m_session{m_tracker};
    RgbImage m_snapshot;
    RgbImage m_frame;
    bool m_finishAfterTrack = false;
    bool m_trackPending = false;
    wxTimer m_trackTimer;
    int m_pendingHit = kHitNothing;
    PixelPoint m_pendingStart;
    bool m_pendingBand = false;
};

}  // namespace qm::imaging

/*
 * Runs one screen capture as a modal dialog: StartCapture grabs the screen, OnPaint draws the
 * composed frame, and the mouse handlers pass positions to the session, which decides what a press
 * or move means. Drags are not run inside those handlers but handed through TrackSoon to a timer,
 * whose handler calls the tracker's own event loop. Finish sends the rectangle to the owner, while
 * Cancel ends the dialog and sends nothing. CreateCaptureWindow must have succeeded before
 * StartCapture is called.
 */
#include "imaging/ui/snap_clip_wnd.h"

#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/image.h>
#include <wx/log.h>
#include <wx/utils.h>

#include "imaging/screen_grab.h"

namespace qm::imaging {

wxDEFINE_EVENT(WM_CAPTURE_BITMAP, CaptureEvent);
wxDEFINE_EVENT(WM_RANGE_SELECTED, CaptureEvent);

namespace {

// The final argument tells wxImage not to free the pixels, which stay owned by the RgbImage's
// vector.
wxImage ImageOf(RgbImage &image) {
    // Shares the pixels: the wxImage must not outlive this call's user.
    return wxImage(image.width, image.height, image.rgb.data(), true);
}

}  // namespace

CSnapCipWnd::CSnapCipWnd() = default;

bool CSnapCipWnd::CreateCaptureWindow(wxWindow *owner) {
    m_owner = owner;
    if (!Create(owner, wxID_ANY, wxEmptyString, wxPoint(0, 0), wxSize(100, 100),
                wxBORDER_NONE | wxSTAY_ON_TOP))
        return false;
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    int width = 0, height = 0;
    // A first size for the session; StartCapture replaces it with the size of the actual snapshot.
    if (PrimaryScreenSize(width, height)) m_session.SetScreen(width, height);
    Bind(wxEVT_PAINT, &CSnapCipWnd::OnPaint, this);
    Bind(wxEVT_LEFT_DOWN, &CSnapCipWnd::OnLeftDown, this);
    Bind(wxEVT_LEFT_UP, &CSnapCipWnd::OnLeftUp, this);
    Bind(wxEVT_LEFT_DCLICK, &CSnapCipWnd::OnLeftDClick, this);
    Bind(wxEVT_RIGHT_DOWN, &CSnapCipWnd::OnRightDown, this);
    Bind(wxEVT_MOTION, &CSnapCipWnd::OnMotion, this);
    Bind(wxEVT_SET_CURSOR, &CSnapCipWnd::OnSetCursor, this);
    Bind(wxEVT_CLOSE_WINDOW, &CSnapCipWnd::OnClose, this);
    // The dialog's own Escape handling would end it without releasing the
    // pointer; keys do nothing here outside a drag.
    Bind(wxEVT_CHAR_HOOK, [](wxKeyEvent &) {});
    m_trackTimer.SetOwner(this);
    Bind(wxEVT_TIMER, &CSnapCipWnd::OnTrackTimer, this);
    // The tracker reads pointer positions itself during a drag, so it needs the same confinement
    // that Confined gives the handlers here.
    m_tracker.m_pointFilter = [](PixelPoint &p) { KeepPointerInside(p); };
    return true;
}

// Blocks in ShowModal until Finish or Cancel ends the dialog. If the grab fails, it returns
// without showing the window or sending an event.
void CSnapCipWnd::StartCapture(int mode, const PixelRect &area) {
    m_session.Start(mode);
    m_finishAfterTrack = false;
    // The confinement outlasts this set-up, so the failed grab below, Finish and Cancel each
    // release it.
    if (area.Width() > 0 && area.Height() > 0) ConfinePointer(area);
    if (!GrabScreen(m_snapshot)) {
        ReleasePointer();
        return;
    }
    m_session.SetScreen(m_snapshot.width, m_snapshot.height);
    SetSize(0, 0, m_snapshot.width, m_snapshot.height);
    Refresh(false);
    ShowModal();
}

PixelPoint CSnapCipWnd::Confined(PixelPoint p) const {
    KeepPointerInside(p);
    return p;
}

void CSnapCipWnd::OnPaint(wxPaintEvent &) {
    // The paint DC is created even when there is nothing to draw, because on Windows the area
    // otherwise stays invalid and paint events keep coming.
    wxPaintDC window(this);
    if (m_snapshot.Empty()) return;
    const PixelRect &s = m_session.Selection();
    wxLogTrace("snapclip", "%d %d %d %d\r\n", s.left, s.top, s.right, s.bottom);
    // Compose fills m_frame with the pixels and returns the texts separately; they are drawn with
    // wx on the bitmap made from that frame.
    const std::vector<PanelText> texts = m_session.Compose(m_snapshot, m_frame);
    wxBitmap back(ImageOf(m_frame));
    {
        // The inner block ends the memory DC before the bitmap is drawn, since a bitmap should not
        // be used while still selected into another DC.
        wxMemoryDC dc(back);
        wxFont font(wxFontInfo(10).FaceName("Microsoft YaHei"));
        dc.SetFont(font);
        dc.SetTextForeground(*wxWHITE);
        dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
        for (const PanelText &text : texts)
            dc.DrawText(wxString::FromUTF8(text.text.c_str()), text.at.x, text.at.y);
    }
    window.DrawBitmap(back, 0, 0);
}

void CSnapCipWnd::OnLeftDown(wxMouseEvent &event) {
    const PixelPoint p = Confined({event.GetX(), event.GetY()});
    const PressAction action = m_session.LeftDown(p);
    if (action.kind == PressAction::kTrack) {
        TrackSoon(action.hit, p, false);
    } else if (action.kind == PressAction::kSelectedWholeScreen) {
        Refresh(false);
        Update();
    }
}

// Receives releases outside a drag only; during one, the drag handler takes the event and does not
// pass it on.
void CSnapCipWnd::OnLeftUp(wxMouseEvent &) {
    m_session.LeftUp();
}

void CSnapCipWnd::OnLeftDClick(wxMouseEvent &) {
    // A toolkit may deliver the double-click while the second press drags.
    if (m_tracker.IsTracking() || m_trackPending) {
        // Ending the dialog now would pull it from under the drag's event loop, so OnTrackTimer
        // finishes once Track has returned.
        m_finishAfterTrack = true;
        return;
    }
    Finish();
}

void CSnapCipWnd::OnMotion(wxMouseEvent &event) {
    const PixelPoint p = Confined({event.GetX(), event.GetY()});
    const MoveAction action = m_session.MouseMove(p, event.LeftIsDown());
    if (action.ignore) return;
    // A new band is a drag of the bottom-right corner starting at the press point, not at the
    // current position.
    if (action.startBand) TrackSoon(kHitBottomRight, m_session.PressPoint(), true);
    m_session.MoveDone(p);
    Refresh(false);
    // Paints at once instead of waiting for the event queue to empty, so the picture keeps up with
    // the pointer.
    Update();
}

void CSnapCipWnd::TrackSoon(int hit, PixelPoint start, bool band) {
    // The drag runs its own event loop; started from inside the toolkit's
    // pointer handler it would receive no further moves, so it starts from a
    // timer as soon as that handler has returned, if the button is still down.
    if (m_trackPending) return;
    // One request at a time: until the timer fires, further calls are dropped and the first hit
    // and start point stand.
    m_trackPending = true;
    m_pendingHit = hit;
    m_pendingStart = start;
    m_pendingBand = band;
    m_trackTimer.StartOnce(1);
}

void CSnapCipWnd::OnTrackTimer(wxTimerEvent &) {
    m_trackPending = false;
    // If the button went up before the timer fired, no drag runs, but the band is still closed and
    // a postponed finish still happens below.
    if (wxGetMouseState().LeftIsDown()) m_tracker.Track(this, m_pendingHit, m_pendingStart);
    if (m_pendingBand) m_session.BandTracked();
    Refresh(false);
    if (m_finishAfterTrack) Finish();
}

void CSnapCipWnd::OnSetCursor(wxSetCursorEvent &event) {
    if (m_session.HasSelection() && m_tracker.UpdateCursor(this, event)) return;
    event.SetCursor(*wxSTANDARD_CURSOR);
}

// The event is processed synchronously, so the owner has handled the result before ShowModal, and
// with it StartCapture, returns.
void CSnapCipWnd::Finish() {
    m_finishAfterTrack = false;
    const PixelRect rect = m_session.FinishedRectangle();
    ReleasePointer();
    EndModal(wxID_OK);
    if (m_session.Mode() == kCaptureScreenshot) {
        // GetSubImage needs a rectangle inside the image. With left = -10 and right = 200, the
        // part runs from 0 to 200, while the event still carries the unclipped rectangle.
        const PixelRect part{std::max(rect.left, 0), std::max(rect.top, 0),
                             std::min(rect.right, m_snapshot.width),
                             std::min(rect.bottom, m_snapshot.height)};
        if (!m_owner || part.Width() <= 0 || part.Height() <= 0) return;
        // GetSubImage copies the pixels, so the bitmap does not depend on m_snapshot, which the
        // next capture overwrites.
        wxBitmap bitmap(ImageOf(m_snapshot)
                            .GetSubImage(wxRect(part.left, part.top, part.Width(), part.Height())));
        CaptureEvent message(WM_CAPTURE_BITMAP, rect, bitmap);
        m_owner->GetEventHandler()->ProcessEvent(message);
    } else if (m_owner) {
        CaptureEvent message(WM_RANGE_SELECTED, rect);
        m_owner->GetEventHandler()->ProcessEvent(message);
    }
}

void CSnapCipWnd::Cancel() {
    ReleasePointer();
    // A close request can arrive while the dialog is not modal, and EndModal is valid only while
    // it is.
    if (IsModal()) EndModal(wxID_CANCEL);
}

// Ends the whole capture; during a drag the drag handler takes this button instead and only
// restores the rectangle.
void CSnapCipWnd::OnRightDown(wxMouseEvent &) {
    Cancel();
}

void CSnapCipWnd::OnClose(wxCloseEvent &event) {
    // A close that can be refused counts as a cancel, which keeps the window for another capture;
    // a forced one gets wx's default handling.
    if (event.CanVeto()) {
        event.Veto();
        Cancel();
        return;
    }
    event.Skip();
}

}  // namespace qm::imaging

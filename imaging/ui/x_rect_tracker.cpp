/*
 * Lets a selection rectangle be dragged modally on a wx window. Track captures the mouse, puts a
 * DragHandler in front of the window's own handlers and runs a nested event loop until that
 * handler stops it. The handler feeds positions to the base class's DragTo or calls CancelDrag,
 * and EndDrag supplies the result after the loop.
 */
#include "imaging/ui/x_rect_tracker.h"

#include <wx/cursor.h>
#include <wx/evtloop.h>
#include <wx/window.h>

namespace qm::imaging {

namespace {

// Sits on top of the window's handlers while a drag runs; everything it does
// not take goes on to the window, so painting continues.
class DragHandler : public wxEvtHandler {
public:
    DragHandler(CXRectTracker &tracker, wxWindow *window, wxGUIEventLoop &loop)
        : m_tracker(tracker), m_window(window), m_loop(loop) {
        Bind(wxEVT_MOTION, &DragHandler::OnMouse, this);
        Bind(wxEVT_LEFT_UP, &DragHandler::OnMouse, this);
        Bind(wxEVT_RIGHT_DOWN, &DragHandler::OnRightDown, this);
        Bind(wxEVT_KEY_DOWN, &DragHandler::OnKey, this);
        Bind(wxEVT_CHAR_HOOK, &DragHandler::OnKey, this);
        Bind(wxEVT_CHAR, &DragHandler::OnChar, this);
        Bind(wxEVT_MOUSE_CAPTURE_LOST, &DragHandler::OnCaptureLost, this);
    }

private:
    void OnMouse(wxMouseEvent &event) {
        // Events can still arrive between Exit and the return of Run; m_done keeps them from
        // changing a finished drag.
        if (m_done) return;
        PixelPoint p{event.GetX(), event.GetY()};
        if (m_tracker.m_pointFilter) m_tracker.m_pointFilter(p);
        const bool isFinal = event.GetEventType() == wxEVT_LEFT_UP;
        if (m_tracker.DragTo(p, isFinal)) m_window->Refresh(false);
        // The release position is applied before stopping, so the rectangle ends where the button
        // went up.
        if (isFinal) Stop();
    }
    void OnRightDown(wxMouseEvent &) {
        if (m_done) return;
        m_tracker.CancelDrag();
        m_window->Refresh(false);
        Stop();
    }
    void OnKey(wxKeyEvent &event) {
        if (m_done) return;
        if (event.GetKeyCode() == WXK_ESCAPE) {
            m_tracker.CancelDrag();
            m_window->Refresh(false);
            Stop();
        }
        // Other keys are swallowed while dragging.
    }
    void OnChar(wxKeyEvent &) {}
    // wx expects a window that captured the mouse to handle this event. Unlike Escape, it does not
    // call CancelDrag, so the rectangle is not restored.
    void OnCaptureLost(wxMouseCaptureLostEvent &) { Stop(); }
    void Stop() {
        m_done = true;
        m_loop.Exit();
    }

    CXRectTracker &m_tracker;
    wxWindow *m_window;
    wxGUIEventLoop &m_loop;
    bool m_done = false;
};

wxStockCursor StockCursor(TrackerCursor cursor) {
    switch (cursor) {
        case kCursorSizeNWSE:
            return wxCURSOR_SIZENWSE;
        case kCursorSizeNESW:
            return wxCURSOR_SIZENESW;
        case kCursorSizeNS:
            return wxCURSOR_SIZENS;
        case kCursorSizeWE:
            return wxCURSOR_SIZEWE;
        case kCursorMove:
            return wxCURSOR_SIZING;
        default:
            return wxCURSOR_ARROW;
    }
}

}  // namespace

CXRectTracker::CXRectTracker() : RectTracker(4) {}

// On a miss the event is left untouched, so the caller can choose the cursor itself.
bool CXRectTracker::UpdateCursor(wxWindow *, wxSetCursorEvent &event) const {
    const int hit = HitTest({event.GetX(), event.GetY()});
    if (hit == kHitNothing) return false;
    event.SetCursor(wxCursor(StockCursor(CursorForHit(hit))));
    return true;
}

bool CXRectTracker::Track(wxWindow *window, int hit, PixelPoint start) {
    // Also refuses when another window of the program holds the mouse; that false looks the same
    // to the caller as an unchanged rectangle.
    if (wxWindow::GetCapture() || m_tracking) return false;
    BeginDrag(hit, start);
    m_tracking = true;
    window->CaptureMouse();
    wxGUIEventLoop loop;
    DragHandler handler(*this, window, loop);
    window->PushEventHandler(&handler);
    loop.Run();
    // The handler lives on the stack, so it must be unhooked before this function returns, and
    // removed without being deleted.
    window->RemoveEventHandler(&handler);
    // After a lost capture the window no longer holds the mouse, and ReleaseMouse would assert.
    if (window->HasCapture()) window->ReleaseMouse();
    m_tracking = false;
    return EndDrag();
}

}  // namespace qm::imaging

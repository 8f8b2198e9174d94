// The selection rectangle on a window: cursors and the modal drag.
#pragma once

#include <functional>

#include "imaging/rect_tracker.h"

class wxWindow;
class wxSetCursorEvent;

namespace qm::imaging {

class CXRectTracker : public RectTracker {
public:
    CXRectTracker();

    // Sets the cursor of a set-cursor event from the hit code under the
    // pointer; false when the pointer is on nothing of the tracker.
    bool UpdateCursor(wxWindow *window, wxSetCursorEvent &event) const;

    // Runs the drag with its own event loop until the button goes up, Escape
    // or the right button (both restore) or the capture is lost. Returns
    // whether the rectangle changed.
    bool Track(wxWindow *window, int hit, PixelPoint start);

    // Applied to every pointer position during a drag (e.g. confinement).
    std::function<void(PixelPoint &)> m_pointFilter;

    bool IsTracking() const { return m_tracking; }

private:
    bool m_tracking = false;
};

}  // namespace qm::imaging

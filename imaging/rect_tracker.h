// Geometry of the interactive selection rectangle: handles, hit codes,
// minimum size, bounds and the arithmetic of one drag. Drawing, cursors and
// the modal drag loop live in CXRectTracker (imaging_ui).
#pragma once

#include "imaging/pixel_rect.h"

namespace qm::imaging {

// Hit codes: handles 0-7, inside 8, nothing -1.
enum TrackerHit {
    kHitNothing = -1,
    kHitTopLeft = 0,
    kHitTopRight = 1,
    kHitBottomRight = 2,
    kHitBottomLeft = 3,
    kHitTop = 4,
    kHitRight = 5,
    kHitBottom = 6,
    kHitLeft = 7,
    kHitMiddle = 8,
};

class RectTracker {
public:
    // handleSize is the nominal side of a handle square; the minimum size is twice it.
    explicit RectTracker(int handleSize = 4);
    virtual ~RectTracker() = default;

    // Effective handle side for rect (nullptr: the tracked rectangle).
    virtual int HandleSize(const PixelRect *rect = nullptr) const;
    // Bit i set when handle i is in use.
    virtual unsigned HandleMask() const;
    virtual void EnforceMinimumSize(int hit);

    PixelRect HandleRect(int hit) const;
    int HitTest(PixelPoint point) const;

    // One drag: Begin, any number of steps, then End (or Cancel).
    void BeginDrag(int hit, PixelPoint start);
    // Returns whether the window should repaint. isFinal marks the button going up.
    bool DragTo(PixelPoint p, bool isFinal);
    void CancelDrag();
    // Returns whether the rectangle differs from the one at the start.
    bool EndDrag();

    // Moves the rectangle inside the bounds, size unchanged where it fits.
    void PushInsideBounds();

    PixelRect m_rect;
    PixelRect m_bounds;  // all zero: no bounds
    int m_minWidth;
    int m_minHeight;
    int m_handleSize;
    PixelPoint *m_pointSink = nullptr;  // receives every pointer position while dragging
    bool m_final = false;

private:
    int m_dragHit = kHitNothing;
    PixelRect m_kept;
    int m_keptWidth = 0;
    int m_keptHeight = 0;
    int m_offsetX = 0;
    int m_offsetY = 0;
    bool m_moved = false;
};

// Edges that a drag with this hit code moves.
struct TrackerEdges {
    bool left, top, right, bottom;
};
TrackerEdges EdgesMovedBy(int hit);

enum TrackerCursor {
    kCursorNone,
    kCursorSizeNWSE,
    kCursorSizeNESW,
    kCursorSizeNS,
    kCursorSizeWE,
    kCursorMove
};
// The sizing cursor for a hit code; each direction has its own.
TrackerCursor CursorForHit(int hit);

}  // namespace qm::imaging

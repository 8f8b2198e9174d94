/*
 * Tracks a rectangle while the user drags one of its handles or its inside. HitTest turns a point
 * into a hit code, BeginDrag stores that code with the starting rectangle, and each DragTo moves
 * the edges EdgesMovedBy names before applying the minimum size and the bounds. EndDrag or
 * CancelDrag closes the drag, and both may restore the stored rectangle. It can be inverted during
 * a drag, so sizes are compared by absolute value.
 */
#include "imaging/rect_tracker.h"

#include <algorithm>
#include <cstdlib>

namespace qm::imaging {

TrackerEdges EdgesMovedBy(int hit) {
    switch (hit) {
        case kHitTopLeft:
            return {true, true, false, false};
        case kHitTopRight:
            return {false, true, true, false};
        case kHitBottomRight:
            return {false, false, true, true};
        case kHitBottomLeft:
            return {true, false, false, true};
        case kHitTop:
            return {false, true, false, false};
        case kHitRight:
            return {false, false, true, false};
        case kHitBottom:
            return {false, false, false, true};
        case kHitLeft:
            return {true, false, false, false};
        case kHitMiddle:
            // Only the leading edges are named; DragTo derives right and bottom from the size kept
            // at the start.
            return {true, true, false, false};
        default:
            return {false, false, false, false};
    }
}

RectTracker::RectTracker(int handleSize)
    : m_minWidth(2 * handleSize), m_minHeight(2 * handleSize), m_handleSize(handleSize) {}

int RectTracker::HandleSize(const PixelRect *rect) const {
    const PixelRect &r = rect ? *rect : m_rect;
    int s = m_handleSize;
    const int smaller = std::min(std::abs(r.Width()), std::abs(r.Height()));
    // Handles shrink so that two fit along the shorter side: for a nominal 4 and a side of 6 the
    // result is 3.
    if (2 * s > smaller) s = smaller / 2;
    return s;
}

unsigned RectTracker::HandleMask() const {
    // The four corners are always in use. The middle handles need room between them: with a handle
    // size of 4, a side must be at least 17.
    unsigned mask = 0x0F;
    if (std::abs(m_rect.Width()) - 3 * m_handleSize > 4)
        mask |= (1u << kHitTop) | (1u << kHitBottom);
    if (std::abs(m_rect.Height()) - 3 * m_handleSize > 4)
        mask |= (1u << kHitRight) | (1u << kHitLeft);
    return mask;
}

// The edge opposite the dragged one stays put. With right at 50 and a minimum of 8, a left dragged
// to 47 goes back to 42; one dragged slightly past to 53 also lands on 42, upright again.
void RectTracker::EnforceMinimumSize(int hit) {
    if (hit == kHitMiddle) return;
    const TrackerEdges e = EdgesMovedBy(hit);
    if ((e.left || e.right) && std::abs(m_rect.Width()) < m_minWidth) {
        if (e.left)
            m_rect.left = m_rect.right - m_minWidth;
        else
            m_rect.right = m_rect.left + m_minWidth;
    }
    if ((e.top || e.bottom) && std::abs(m_rect.Height()) < m_minHeight) {
        if (e.top)
            m_rect.top = m_rect.bottom - m_minHeight;
        else
            m_rect.bottom = m_rect.top + m_minHeight;
    }
}

PixelRect RectTracker::HandleRect(int hit) const {
    const int s = HandleSize();
    // One pixel for the outline, then s - 1 more: the squares sit just outside it.
    const PixelRect r = m_rect.Normalized().Inflated(1).Inflated(s - 1);
    // For a rectangle from 10 to 50 with s = 4, r runs from 6 to 54, so the top-left handle covers
    // 6 to 10 and the top one is centred at 28 to 32.
    const int w = r.Width();
    const int h = r.Height();
    PixelPoint corner;
    switch (hit) {
        case kHitTopLeft:
            corner = {r.left, r.top};
            break;
        case kHitTopRight:
            corner = {r.right - s, r.top};
            break;
        case kHitBottomRight:
            corner = {r.right - s, r.bottom - s};
            break;
        case kHitBottomLeft:
            corner = {r.left, r.bottom - s};
            break;
        case kHitTop:
            corner = {r.left + (w - s) / 2, r.top};
            break;
        case kHitRight:
            corner = {r.right - s, r.top + (h - s) / 2};
            break;
        case kHitBottom:
            corner = {r.left + (w - s) / 2, r.bottom - s};
            break;
        case kHitLeft:
            corner = {r.left, r.top + (h - s) / 2};
            break;
        default:
            return {};
    }
    return {corner.x, corner.y, corner.x + s, corner.y + s};
}

int RectTracker::HitTest(PixelPoint point) const {
    const PixelRect normal = m_rect.Normalized();
    // Handles reach exactly this far out, so a point beyond can hit none of them.
    if (!normal.Inflated(HandleSize()).Contains(point)) return kHitNothing;
    const unsigned mask = HandleMask();
    for (int hit = 0; hit < 8; ++hit) {
        if ((mask & (1u << hit)) && HandleRect(hit).Contains(point)) return hit;
    }
    // The one-pixel outline counts as inside, but only after the handles have had their turn.
    return normal.Inflated(1).Contains(point) ? kHitMiddle : kHitNothing;
}

void RectTracker::BeginDrag(int hit, PixelPoint start) {
    m_dragHit = hit;
    m_kept = m_rect;
    m_keptWidth = std::abs(m_rect.Width());
    m_keptHeight = std::abs(m_rect.Height());
    const TrackerEdges e = EdgesMovedBy(hit);
    // The distance from pointer to edge is kept so the edge does not jump: a right edge at 50
    // grabbed at 52 gives 2, and moving to 60 puts it at 58.
    m_offsetX = start.x - (e.left ? m_rect.left : e.right ? m_rect.right : 0);
    m_offsetY = start.y - (e.top ? m_rect.top : e.bottom ? m_rect.bottom : 0);
    m_moved = false;
    m_final = false;
}

bool RectTracker::DragTo(PixelPoint p, bool isFinal) {
    if (m_pointSink) *m_pointSink = p;
    const PixelRect before = m_rect;
    const TrackerEdges e = EdgesMovedBy(m_dragHit);
    if (e.left) m_rect.left = p.x - m_offsetX;
    if (e.right) m_rect.right = p.x - m_offsetX;
    if (e.top) m_rect.top = p.y - m_offsetY;
    if (e.bottom) m_rect.bottom = p.y - m_offsetY;
    if (m_dragHit == kHitMiddle) {
        m_rect.right = m_rect.left + m_keptWidth;
        m_rect.bottom = m_rect.top + m_keptHeight;
    }
    EnforceMinimumSize(m_dragHit);
    m_final = isFinal;
    // The final step goes on even when nothing changed, so the bounds are applied once more.
    if (m_rect == before && !isFinal) return false;
    if (!m_bounds.IsAllZero()) PushInsideBounds();
    // A final step alone does not count as movement, which lets EndDrag undo the effect of a plain
    // click.
    if (!isFinal) m_moved = true;
    return true;
}

void RectTracker::CancelDrag() {
    m_rect = m_kept;
    // With no hit code, a late DragTo moves no edge.
    m_dragHit = kHitNothing;
}

bool RectTracker::EndDrag() {
    if (!m_moved) m_rect = m_kept;
    m_dragHit = kHitNothing;
    return m_rect != m_kept;
}

// The order decides which side wins when the rectangle is larger than the bounds. Within 0 to 100,
// a span of 20 to 140 ends horizontally at 0 to 120, as left is handled last, but vertically at
// -20 to 100, as bottom is.
void RectTracker::PushInsideBounds() {
    PixelRect &r = m_rect;
    const PixelRect &b = m_bounds;
    if (r.right >= b.right) {
        const int d = r.right - b.right;
        r.left -= d;
        r.right -= d;
    }
    if (r.top <= b.top) {
        const int d = b.top - r.top;
        r.top += d;
        r.bottom += d;
    }
    if (r.left <= b.left) {
        const int d = b.left - r.left;
        r.left += d;
        r.right += d;
    }
    if (r.bottom >= b.bottom) {
        const int d = r.bottom - b.bottom;
        r.top -= d;
        r.bottom -= d;
    }
}

TrackerCursor CursorForHit(int hit) {
    switch (hit) {
        case kHitTopLeft:
        case kHitBottomRight:
            return kCursorSizeNWSE;
        case kHitTopRight:
        case kHitBottomLeft:
            return kCursorSizeNESW;
        case kHitTop:
        case kHitBottom:
            return kCursorSizeNS;
        case kHitRight:
        case kHitLeft:
            return kCursorSizeWE;
        case kHitMiddle:
            return kCursorMove;
        default:
            return kCursorNone;
    }
}

}  // namespace qm::imaging

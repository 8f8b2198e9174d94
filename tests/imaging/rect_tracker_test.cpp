/*
 * Checks the geometry of a resizable rectangle: where its handles sit, what a point hits, and how
 * dragging changes it. A drag runs as BeginDrag with a hit code and the pressed point, DragTo for
 * each movement with true on the last, then EndDrag, which tells whether the rectangle changed.
 * The rectangle is updated during the drag, so the tests read it directly from m_rect.
 */
#include "imaging/rect_tracker.h"

#include <gtest/gtest.h>

using namespace qm::imaging;

namespace {

// Every tracker here has a nominal handle size of 4, the number the expected values build on.
RectTracker TrackerWith(PixelRect rect) {
    RectTracker tracker(4);
    tracker.m_rect = rect;
    return tracker;
}

// A middle handle appears only when the side less three handles exceeds one handle: 17 - 12 = 5 is
// enough, 16 - 12 = 4 is not.
TEST(RectTracker, HandleMaskFollowsWidthAndHeight) {
    struct Case {
        PixelRect rect;
        unsigned mask;
    } cases[] = {
        {{0, 0, 16, 16}, 0x0F},         // 16 - 12 = 4: corners only
        {{0, 0, 17, 16}, 0x0F | 0x50},  // top and bottom handles join
        {{0, 0, 16, 17}, 0x0F | 0xA0},  // right and left handles join
        {{17, 17, 0, 0}, 0xFF},         // inverted counts by its extent
    };
    for (const Case &c : cases) EXPECT_EQ(TrackerWith(c.rect).HandleMask(), c.mask);
}

TEST(RectTracker, HandleSizeShrinksOnSmallRectangles) {
    // Half the shorter side, 6 / 2 = 3, where that is below the nominal 4.
    EXPECT_EQ(TrackerWith({0, 0, 100, 6}).HandleSize(), 3);
    EXPECT_EQ(TrackerWith({0, 0, 100, 100}).HandleSize(), 4);
    EXPECT_EQ(TrackerWith({0, 0, 0, 0}).HandleSize(), 0);
}

TEST(RectTracker, HandleSquaresSitJustOutsideTheOutline) {
    const RectTracker t = TrackerWith({10, 20, 110, 70});  // 100 x 50, s = 4
    // Inflated by 4: (6, 16) - (114, 74), w 108, h 58.
    EXPECT_EQ(t.HandleRect(kHitTopLeft), (PixelRect{6, 16, 10, 20}));
    EXPECT_EQ(t.HandleRect(kHitTopRight), (PixelRect{110, 16, 114, 20}));
    EXPECT_EQ(t.HandleRect(kHitBottomRight), (PixelRect{110, 70, 114, 74}));
    EXPECT_EQ(t.HandleRect(kHitBottomLeft), (PixelRect{6, 70, 10, 74}));
    // Middle handles are centred on the inflated side: 6 + (108 - 4) / 2 = 58 across, 16 + (58 -
    // 4) / 2 = 43 down.
    EXPECT_EQ(t.HandleRect(kHitTop), (PixelRect{58, 16, 62, 20}));
    EXPECT_EQ(t.HandleRect(kHitRight), (PixelRect{110, 43, 114, 47}));
    EXPECT_EQ(t.HandleRect(kHitBottom), (PixelRect{58, 70, 62, 74}));
    EXPECT_EQ(t.HandleRect(kHitLeft), (PixelRect{6, 43, 10, 47}));
}

TEST(RectTracker, HitTestCodes) {
    // Right and bottom edges are exclusive, so x = 113 still hits a handle and 114 nothing. The
    // middle reaches one pixel beyond the rectangle, to x = 9.
    const RectTracker t = TrackerWith({10, 20, 110, 70});
    struct Case {
        PixelPoint p;
        int hit;
    } cases[] = {
        {{6, 16}, kHitTopLeft},    {{113, 16}, kHitTopRight}, {{113, 73}, kHitBottomRight},
        {{6, 73}, kHitBottomLeft}, {{60, 17}, kHitTop},       {{111, 45}, kHitRight},
        {{60, 72}, kHitBottom},    {{7, 45}, kHitLeft},       {{50, 40}, kHitMiddle},
        {{9, 40}, kHitMiddle},   // on the outline
        {{7, 30}, kHitNothing},  // in the handle band but not on a handle
        {{114, 40}, kHitNothing},  {{200, 200}, kHitNothing},
    };
    for (const Case &c : cases) EXPECT_EQ(t.HitTest(c.p), c.hit) << c.p.x << "," << c.p.y;
}

TEST(RectTracker, CursorsDifferPerDirection) {
    EXPECT_EQ(CursorForHit(kHitTopLeft), CursorForHit(kHitBottomRight));
    EXPECT_EQ(CursorForHit(kHitTopRight), CursorForHit(kHitBottomLeft));
    EXPECT_NE(CursorForHit(kHitTopLeft), CursorForHit(kHitTopRight));
    EXPECT_NE(CursorForHit(kHitTop), CursorForHit(kHitLeft));
    EXPECT_EQ(CursorForHit(kHitMiddle), kCursorMove);
    EXPECT_EQ(CursorForHit(kHitNothing), kCursorNone);
}

TEST(RectTrackerDrag, RightEdgeStopsAtMinimumWidth) {
    RectTracker t = TrackerWith({100, 100, 200, 200});
    t.BeginDrag(kHitRight, {200, 150});
    // The edge would land at 105, only 5 from the left side; the minimum width of 8 holds it at
    // 108.
    t.DragTo({105, 150}, false);
    t.DragTo({105, 150}, true);
    EXPECT_TRUE(t.EndDrag());
    EXPECT_EQ(t.m_rect, (PixelRect{100, 100, 108, 200}));
}

TEST(RectTrackerDrag, MoveStopsAtTheScreenEdge) {
    RectTracker t = TrackerWith({100, 100, 200, 150});
    t.m_bounds = {0, 0, 640, 480};
    t.BeginDrag(kHitMiddle, {150, 120});
    // Moving by 550 would put the right edge at 750, so the whole rectangle is pushed back by 110
    // and keeps its width.
    t.DragTo({700, 130}, false);
    t.DragTo({700, 130}, true);
    EXPECT_TRUE(t.EndDrag());
    EXPECT_EQ(t.m_rect, (PixelRect{540, 110, 640, 160}));
}

// A rectangle of 170 x 170 cannot fit into 100 x 100: left and bottom are aligned, and the other
// two sides stick out.
TEST(RectTrackerDrag, LargerThanBoundsAlignsLeftAndBottom) {
    RectTracker t = TrackerWith({0, 0, 10, 10});
    t.m_bounds = {0, 0, 100, 100};
    t.m_rect = {-20, -30, 150, 140};
    t.PushInsideBounds();
    EXPECT_EQ(t.m_rect.left, 0);
    EXPECT_EQ(t.m_rect.bottom, 100);
    EXPECT_EQ(t.m_rect.Width(), 170);
}

TEST(RectTrackerDrag, CancelRestoresAndReportsNoChange) {
    RectTracker t = TrackerWith({10, 10, 50, 50});
    t.BeginDrag(kHitBottomRight, {50, 50});
    t.DragTo({80, 90}, false);
    EXPECT_EQ(t.m_rect, (PixelRect{10, 10, 80, 90}));
    t.CancelDrag();
    EXPECT_FALSE(t.EndDrag());
    EXPECT_EQ(t.m_rect, (PixelRect{10, 10, 50, 50}));
}

TEST(RectTrackerDrag, PressAndReleaseWithoutMovingChangesNothing) {
    RectTracker t = TrackerWith({10, 10, 50, 50});
    // Pressed 2 pixels off the corner: only the pointer's movement counts, so the corner must not
    // jump to the pointer.
    t.BeginDrag(kHitTopLeft, {8, 8});
    t.DragTo({8, 8}, true);
    EXPECT_FALSE(t.EndDrag());
    EXPECT_EQ(t.m_rect, (PixelRect{10, 10, 50, 50}));
}

TEST(RectTrackerDrag, BandFromAPointFeedsThePointSink) {
    RectTracker t = TrackerWith({30, 40, 30, 40});
    PixelPoint sink;
    // The tracker writes through this pointer during the drag, so the point has to outlive it.
    t.m_pointSink = &sink;
    t.m_bounds = {0, 0, 640, 480};
    t.BeginDrag(kHitBottomRight, {30, 40});
    t.DragTo({10, 5}, false);  // dragged up-left: inverted
    t.DragTo({10, 5}, true);
    EXPECT_TRUE(t.EndDrag());
    EXPECT_EQ(sink.x, 10);
    // m_rect itself stays inverted, with right 10 left of left 30, until the caller normalises it.
    EXPECT_EQ(t.m_rect.Normalized(), (PixelRect{10, 5, 30, 40}));
}

}  // namespace

/*
 * Plays the mouse events of a screen capture into a CaptureSession and checks the selection, the
 * dimmed areas and the composed frame. A press reports what the caller should do next, a move says
 * whether to ignore it or start a band, and BandTracked and MoveDone tell the session that the
 * step is finished. Tests that need a particular selection assign it directly instead of dragging.
 * Compose then draws from the selection and the last cursor position, so both are set before it is
 * called.
 */
#include "imaging/capture_session.h"

#include <gtest/gtest.h>

using namespace qm::imaging;

namespace {

// The tracker is declared first because members are initialised in declaration order and the
// session is built from it. Each test starts on a 320 x 240 screen with the capture already
// started.
struct Session : ::testing::Test {
    RectTracker tracker{4};
    CaptureSession session{tracker};
    void SetUp() override {
        session.SetScreen(320, 240);
        session.Start(kCaptureRange);
    }
};

TEST_F(Session, FirstPressSelectsTheWholeScreenAndArms) {
    EXPECT_FALSE(session.HasSelection());
    const PressAction a = session.LeftDown({50, 60});
    EXPECT_EQ(a.kind, PressAction::kSelectedWholeScreen);
    EXPECT_TRUE(session.Armed());
    EXPECT_EQ(session.FinishedRectangle(), (PixelRect{0, 0, 320, 240}));
}

TEST_F(Session, SmallMovesAreIgnoredThenABandStarts) {
    // One pixel away from the press is ignored and three pixels are enough. The band then starts
    // as an empty rectangle at the press point (50, 60), not at the cursor, and BandTracked
    // disarms the session.
    session.LeftDown({50, 60});
    EXPECT_TRUE(session.MouseMove({51, 59}, true).ignore);
    const MoveAction band = session.MouseMove({53, 60}, true);
    EXPECT_TRUE(band.startBand);
    EXPECT_EQ(session.Selection(), (PixelRect{50, 60, 50, 60}));
    session.BandTracked();
    EXPECT_FALSE(session.Armed());
}

TEST_F(Session, MovesWithoutTheButtonOnlyFollowTheCursor) {
    const MoveAction a = session.MouseMove({5, 6}, false);
    EXPECT_FALSE(a.ignore);
    EXPECT_FALSE(a.startBand);
    // MoveDone records the point as both the cursor and the press point.
    session.MoveDone({5, 6});
    EXPECT_EQ(session.Cursor().x, 5);
    EXPECT_EQ(session.PressPoint().y, 6);
}

TEST_F(Session, PressOutsideAnExistingSelectionDoesNothing) {
    session.Selection() = {100, 100, 150, 150};
    EXPECT_EQ(session.LeftDown({10, 10}).kind, PressAction::kNothing);
    // A press inside reports the part that was hit and leaves the rectangle as it was.
    const PressAction inside = session.LeftDown({120, 120});
    EXPECT_EQ(inside.kind, PressAction::kTrack);
    EXPECT_EQ(inside.hit, kHitMiddle);
    EXPECT_EQ(session.Selection(), (PixelRect{100, 100, 150, 150}));
}

TEST_F(Session, FinishNormalises) {
    session.Selection() = {150, 140, 100, 90};
    EXPECT_EQ(session.FinishedRectangle(), (PixelRect{100, 90, 150, 140}));
}

TEST_F(Session, DimmedAreasSurroundTheSelection) {
    session.Selection() = {100, 50, 20, 10};  // inverted on purpose
    // The corners are put in order first, giving {20, 10, 100, 50}. The top and bottom strips span
    // the full width, while the left and right ones cover just rows 10 to 50, so no pixel is
    // dimmed twice.
    const std::vector<PixelRect> areas = session.DimmedAreas();
    ASSERT_EQ(areas.size(), 4u);
    EXPECT_EQ(areas[0], (PixelRect{0, 0, 320, 10}));
    EXPECT_EQ(areas[1], (PixelRect{0, 50, 320, 240}));
    EXPECT_EQ(areas[2], (PixelRect{0, 10, 20, 50}));
    EXPECT_EQ(areas[3], (PixelRect{100, 10, 320, 50}));
    session.Selection() = {0, 0, 320, 240};
    EXPECT_TRUE(session.DimmedAreas().empty());
    session.Selection() = {10, 10, 10, 90};  // no width: all dimmed
    ASSERT_EQ(session.DimmedAreas().size(), 1u);
}

RgbImage Grey(int w, int h, unsigned char v) {
    RgbImage image;
    image.Allocate(w, h);
    // Allocate sets the buffer's size, which assign reuses to give every channel the same value.
    image.rgb.assign(image.rgb.size(), v);
    return image;
}

TEST_F(Session, ComposeDimsOutsideKeepsInsideAndReportsTheCursorColour) {
    const RgbImage snapshot = Grey(320, 240, 200);
    session.Selection() = {100, 120, 200, 200};
    session.MoveDone({150, 160});  // inside, away from the outline
    RgbImage frame;
    const std::vector<PanelText> texts = session.Compose(snapshot, frame);
    // Outside the selection and the panel: 200 under black at alpha 70.
    const int dimmed = (200 * (255 - 70) + 127) / 255;
    // 200 * 185 + 127 is 37127, and dividing by 255 gives 145; the 127 makes the division round to
    // nearest.
    EXPECT_EQ(frame.At(5, 230)[0], dimmed);
    EXPECT_EQ(frame.At(150, 150)[1], 200);
    // The outline runs one pixel outside the selection.
    EXPECT_EQ(frame.At(99, 150)[0], kTrackerRed);
    // Right edges are exclusive: column 200 is the first one outside the selection, just as 99 is
    // the last before its left edge.
    EXPECT_EQ(frame.At(200, 150)[2], kTrackerBlue);
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_EQ(texts[0].text, "当前RGB:(200,200,200)");
    // The text starts 8 pixels right of the 72-pixel magnifier, at 180, and at row 34, 6 below the
    // magnifier's top at 28.
    EXPECT_EQ(texts[0].at.x, 100 + 72 + 8);
    EXPECT_EQ(texts[0].at.y, 120 - 72 - 14);
    EXPECT_EQ(texts[1].text, "区域大小:(100,80)");
    EXPECT_EQ(texts[2].text, "双击可以快速完成截图");
    EXPECT_EQ(session.MagnifierSquare(), (PixelRect{100, 28, 172, 100}));
}

TEST_F(Session, MagnifierDoublesTheBlockAroundTheCursor) {
    RgbImage snapshot = Grey(320, 240, 0);
    snapshot.At(150, 170)[0] = 255;  // one red pixel at the cursor
    session.Selection() = {100, 120, 300, 230};
    session.MoveDone({150, 170});
    RgbImage frame;
    session.Compose(snapshot, frame);
    // The cursor pixel lands at magnifier offset (36, 36), a 2 x 2 block;
    // the cross hair covers columns 135/136 and rows 83/84, so look beside it.
    const PixelRect m = session.MagnifierSquare();
    // At double size, 72 pixels show 36 source pixels, and the cursor's is number 18, filling
    // offsets 36 and 37. Offset 37 is the part the cross hair leaves visible, and 38 already
    // belongs to the next, black pixel.
    EXPECT_EQ(frame.At(m.left + 37, m.top + 37)[0], 255);
    EXPECT_EQ(frame.At(m.left + 38, m.top + 38)[0], 0);
    EXPECT_EQ(frame.At(m.left + 36, m.top + 10)[0], 0);  // cross hair is black
}

TEST_F(Session, PanelAboveTheScreenIsClippedNotWrittenOutside) {
    const RgbImage snapshot = Grey(320, 240, 90);
    // Placed as in the test of Compose above, the magnifier would start at row 5 - 92 = -87 and
    // reach column 372, beyond the top and right edges. The cursor in the last corner also makes
    // the magnified block run past the snapshot.
    session.Selection() = {300, 5, 320, 40};
    session.MoveDone({319, 239});
    RgbImage frame;
    session.Compose(snapshot, frame);
    EXPECT_EQ(frame.rgb.size(), snapshot.rgb.size());
}

}  // namespace

// What the screen capture window decides, without the window: the selection
// and its arming, what a press or a move starts, the finished rectangle, and
// the composition of one frame (dimming, tracker, information panel,
// magnifier) in plain pixels. Texts are drawn over the frame by the window.
#pragma once

#include <string>
#include <vector>

#include "imaging/pixel_rect.h"
#include "imaging/rect_tracker.h"
#include "imaging/rgb_image.h"

namespace qm::imaging {

enum CaptureMode { kCaptureScreenshot = 0, kCaptureRange = 1 };

inline constexpr int kMagnifierSize = 72;
inline constexpr int kDimAlpha = 70;
inline constexpr int kPanelAlpha = 120;
inline constexpr unsigned char kTrackerRed = 0x34, kTrackerGreen = 0x53, kTrackerBlue = 0x91;

struct PressAction {
    enum Kind { kNothing, kTrack, kSelectedWholeScreen } kind = kNothing;
    int hit = kHitNothing;  // for kTrack
};

struct MoveAction {
    bool ignore = false;     // within one pixel of the press: nothing at all
    bool startBand = false;  // run the tracker with the bottom-right handle from the press point
};

// One text of the information panel, UTF-8, top-left position.
struct PanelText {
    std::string text;
    PixelPoint at;
};

class CaptureSession {
public:
    // The tracker belongs to the caller; its bounds and point sink are set here.
    explicit CaptureSession(RectTracker &tracker);

    void SetScreen(int width, int height);
    const PixelRect &Screen() const { return m_screen; }

    void Start(int mode);
    int Mode() const { return m_mode; }
    bool HasSelection() const { return !m_tracker.m_rect.IsAllZero(); }
    PixelRect &Selection() { return m_tracker.m_rect; }
    const PixelRect &Selection() const { return m_tracker.m_rect; }

    PressAction LeftDown(PixelPoint p);
    MoveAction MouseMove(PixelPoint p, bool leftDown);
    // After a band started by MouseMove has been tracked.
    void BandTracked() { m_armed = false; }
    // The rest of a move once any tracking is done.
    void MoveDone(PixelPoint p);
    void LeftUp() { m_armed = false; }
    PixelRect FinishedRectangle() const { return Selection().Normalized(); }

    bool Armed() const { return m_armed; }
    PixelPoint Cursor() const { return m_cursor; }
    PixelPoint PressPoint() const { return m_press; }

    // Composes the frame from the frozen screen (same size as the screen).
    // Returns the texts still to be drawn over it.
    std::vector<PanelText> Compose(const RgbImage &snapshot, RgbImage &frame);
    // Where the magnifier was last drawn.
    PixelRect MagnifierSquare() const { return m_magnifier; }

    // Areas dimmed outside the selection (the whole screen without one).
    std::vector<PixelRect> DimmedAreas() const;

private:
    RectTracker &m_tracker;
    int m_mode = kCaptureScreenshot;
    PixelRect m_screen;
    PixelRect m_defaultSelection;
    bool m_armed = false;
    PixelPoint m_cursor;
    PixelPoint m_press;
    PixelRect m_magnifier;
};

// Pixel helpers shared with tests.
void BlendBlack(RgbImage &image, const PixelRect &area, int alpha);
void FillRect(RgbImage &image, const PixelRect &area, unsigned char r, unsigned char g,
              unsigned char b);
void DrawTrackerPixels(RgbImage &image, const RectTracker &tracker);
// Copies the w x h block at src (outside: black) into dst, each pixel a factor x factor block.
void MagnifyBlock(RgbImage &image, PixelPoint src, int w, int h, PixelPoint dst, int factor);

}  // namespace qm::imaging

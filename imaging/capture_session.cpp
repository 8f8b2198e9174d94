/*
 * Runs the selection part of a screen capture and paints its frames. The selection is the
 * tracker's own m_rect, so presses, drags and painting share one rectangle. SetScreen and Start
 * come first; a press without a selection then takes the whole screen and arms the session, and a
 * drag while armed shrinks that to a point for the tracker to stretch. BandTracked or LeftUp ends
 * the armed state. Compose paints over a copy of the snapshot through the pixel helpers, which
 * clip to the image, so callers may pass areas that reach outside it.
 */
#include "imaging/capture_session.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace qm::imaging {

CaptureSession::CaptureSession(RectTracker &tracker) : m_tracker(tracker) {
    // The tracker holds the address of this object's cursor, so the session must stay where it was
    // built for as long as the tracker may use it.
    m_tracker.m_pointSink = &m_cursor;
}

// Needed before the first press, which copies m_defaultSelection into the selection. The current
// selection is left as it is.
void CaptureSession::SetScreen(int width, int height) {
    m_screen = {0, 0, width, height};
    m_tracker.m_bounds = m_screen;
    m_defaultSelection = m_screen;
}

void CaptureSession::Start(int mode) {
    m_mode = mode;
    m_armed = false;
    // With the rectangle cleared, HasSelection is false and the next press selects the whole
    // screen again.
    m_tracker.m_rect = {};
}

PressAction CaptureSession::LeftDown(PixelPoint p) {
    m_press = p;
    PressAction action;
    if (HasSelection()) {
        const int hit = m_tracker.HitTest(p);
        // Other hits leave kind at kNothing and the selection unchanged.
        if (hit >= 0 && hit <= kHitMiddle) {
            action.kind = PressAction::kTrack;
            action.hit = hit;
        }
        return action;
    }
    m_tracker.m_rect = m_defaultSelection;
    // A click without a drag keeps the whole screen selected; arming lets a drag replace it.
    m_armed = true;
    action.kind = PressAction::kSelectedWholeScreen;
    return action;
}

MoveAction CaptureSession::MouseMove(PixelPoint p, bool leftDown) {
    MoveAction action;
    if (leftDown && m_armed) {
        // After a press at (100,100), a move to (101,99) is ignored and one to (102,100) starts
        // the band.
        if (std::abs(p.x - m_press.x) <= 1 && std::abs(p.y - m_press.y) <= 1) {
            action.ignore = true;
            return action;
        }
        // m_armed stays set here; the caller clears it with BandTracked once the band is finished.
        m_tracker.m_rect = {m_press.x, m_press.y, m_press.x, m_press.y};
        action.startBand = true;
    }
    return action;
}

// Moves the press point along with the cursor. It must not follow an ignored move: the one-pixel
// test would then measure from the last position, and a slow drag would never start a band.
void CaptureSession::MoveDone(PixelPoint p) {
    m_cursor = p;
    m_press = p;
}

std::vector<PixelRect> CaptureSession::DimmedAreas() const {
    const PixelRect s = Selection();
    const int w = m_screen.right;
    const int h = m_screen.bottom;
    std::vector<PixelRect> areas;
    // A selection without width or height has no inside to leave bright.
    if (s.left == s.right || s.top == s.bottom) {
        areas.push_back(m_screen);
        return areas;
    }
    // The strips need ordered edges, which a drag up or left does not give. They must not overlap
    // either, as blending twice would darken twice, so the side strips stop at the selection's top
    // and bottom. On a 100x80 screen, {20,10,60,50} gives {0,0,100,10}, {0,50,100,80},
    // {0,10,20,50} and {60,10,100,50}.
    const PixelRect n = s.Normalized();
    if (n.top > 0) areas.push_back({0, 0, w, n.top});
    if (n.bottom < h) areas.push_back({0, n.bottom, w, h});
    if (n.left > 0) areas.push_back({0, n.top, n.left, n.bottom});
    if (n.right < w) areas.push_back({n.right, n.top, w, n.bottom});
    return areas;
}

namespace {

// An area wholly outside the image comes back with left >= right or top >= bottom, which callers
// must treat as empty.
PixelRect ClipTo(const PixelRect &r, const RgbImage &image) {
    return {std::max(r.left, 0), std::max(r.top, 0), std::min(r.right, image.width),
            std::min(r.bottom, image.height)};
}

// Text beyond 95 bytes is cut off. A format with two numbers simply leaves c unused.
std::string Format(const char *format, int a, int b, int c = 0) {
    char buffer[96];
    std::snprintf(buffer, sizeof buffer, format, a, b, c);
    return buffer;
}

}  // namespace

void BlendBlack(RgbImage &image, const PixelRect &area, int alpha) {
    const PixelRect r = ClipTo(area, image);
    // Also protects the pointer loop below, which would run past its end if left were greater than
    // right.
    if (r.left >= r.right || r.top >= r.bottom) return;
    unsigned char table[256];
    // Adding 127 rounds to the nearest value: 200 at alpha 70 gives (200 * 185 + 127) / 255 = 145.
    // Alpha must be 0 to 255.
    for (int v = 0; v < 256; ++v)
        table[v] = static_cast<unsigned char>((v * (255 - alpha) + 127) / 255);
    for (int y = r.top; y < r.bottom; ++y) {
        unsigned char *p = image.At(r.left, y);
        unsigned char *end = image.At(r.right - 1, y) + 3;
        for (; p != end; ++p) *p = table[*p];
    }
}

void FillRect(RgbImage &image, const PixelRect &area, unsigned char r, unsigned char g,
              unsigned char b) {
    const PixelRect c = ClipTo(area, image);
    for (int y = c.top; y < c.bottom; ++y) {
        for (int x = c.left; x < c.right; ++x) {
            unsigned char *p = image.At(x, y);
            p[0] = r;
            p[1] = g;
            p[2] = b;
        }
    }
}

void DrawTrackerPixels(RgbImage &image, const RectTracker &tracker) {
    const PixelRect o = tracker.m_rect.Normalized().Inflated(1);
    // One-pixel outline on columns left - 1 and right, rows top - 1 and bottom.
    FillRect(image, {o.left, o.top, o.right + 1, o.top + 1}, kTrackerRed, kTrackerGreen,
             kTrackerBlue);
    FillRect(image, {o.left, o.bottom - 1, o.right + 1, o.bottom}, kTrackerRed, kTrackerGreen,
             kTrackerBlue);
    FillRect(image, {o.left, o.top, o.left + 1, o.bottom}, kTrackerRed, kTrackerGreen,
             kTrackerBlue);
    FillRect(image, {o.right - 1, o.top, o.right, o.bottom}, kTrackerRed, kTrackerGreen,
             kTrackerBlue);
    const unsigned mask = tracker.HandleMask();
    // Bit n of the mask tells whether handle n is drawn.
    for (int hit = 0; hit < 8; ++hit) {
        if (mask & (1u << hit))
            FillRect(image, tracker.HandleRect(hit), kTrackerRed, kTrackerGreen, kTrackerBlue);
    }
}

void MagnifyBlock(RgbImage &image, PixelPoint src, int w, int h, PixelPoint dst, int factor) {
    // The source is copied out first because the target may overlap it in the same image. Pixels
    // outside the image keep the zeros set here.
    std::vector<unsigned char> block(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 3,
                                     0);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const int sx = src.x + x;
            const int sy = src.y + y;
            if (sx < 0 || sy < 0 || sx >= image.width || sy >= image.height) continue;
            std::memcpy(&block[(static_cast<std::size_t>(y) * static_cast<std::size_t>(w) +
                                static_cast<std::size_t>(x)) *
                               3],
                        image.At(sx, sy), 3);
        }
    }
    for (int y = 0; y < h * factor; ++y) {
        const int ty = dst.y + y;
        if (ty < 0 || ty >= image.height) continue;
        for (int x = 0; x < w * factor; ++x) {
            const int tx = dst.x + x;
            if (tx < 0 || tx >= image.width) continue;
            // Integer division repeats pixels: at factor 2, target columns 6 and 7 both show block
            // column 3.
            std::memcpy(image.At(tx, ty),
                        &block[(static_cast<std::size_t>(y / factor) * static_cast<std::size_t>(w) +
                                static_cast<std::size_t>(x / factor)) *
                               3],
                        3);
        }
    }
}

std::vector<PanelText> CaptureSession::Compose(const RgbImage &snapshot, RgbImage &frame) {
    if (frame.width != snapshot.width || frame.height != snapshot.height)
        frame = snapshot;
    else
        std::memcpy(frame.rgb.data(), snapshot.rgb.data(), snapshot.rgb.size());
    // Dimming precedes the tracker so that the outline and handles keep their full colour.
    for (const PixelRect &area : DimmedAreas()) BlendBlack(frame, area, kDimAlpha);
    DrawTrackerPixels(frame, m_tracker);
    m_defaultSelection = m_screen;

    // Not normalised, so in a reversed drag the panel hangs on the moving edges, and the size text
    // needs abs.
    const PixelRect &s = Selection();
    const int S = kMagnifierSize;
    const int L = s.left;
    const int T = s.top;
    // The square ends 20 pixels above the selection's top: for a corner at (300,200) it is
    // {300,108,372,180}, and the panel behind it {298,106,530,182}.
    m_magnifier = {L, T - S - 20, L + S, T - 20};
    BlendBlack(frame, {L - 2, T - S - 22, L - 2 + S + 160, T - S - 22 + S + 4}, kPanelAlpha);

    // Stays 0,0,0 when the cursor is outside the frame.
    int red = 0, green = 0, blue = 0;
    if (m_cursor.x >= 0 && m_cursor.y >= 0 && m_cursor.x < frame.width &&
        m_cursor.y < frame.height) {
        const unsigned char *p = frame.At(m_cursor.x, m_cursor.y);
        red = p[0];
        green = p[1];
        blue = p[2];
    }
    std::vector<PanelText> texts;
    texts.push_back({Format("当前RGB:(%d,%d,%d)", red, green, blue), {L + S + 8, T - S - 14}});
    texts.push_back(
        {Format("区域大小:(%d,%d)", std::abs(s.left - s.right), std::abs(s.top - s.bottom)),
         {L + S + 8, T - S + 4}});
    texts.push_back({"双击可以快速完成截图", {L + S + 8, T - S + 22}});

    const int half = S / 2;
    // A 36x36 block around the cursor fills the 72x72 square, the cursor's pixel landing at
    // offsets 36 and 37. The cross hair must follow, or this copy would cover it.
    MagnifyBlock(frame, {m_cursor.x - half / 2, m_cursor.y - half / 2}, half, half,
                 {m_magnifier.left, m_magnifier.top}, 2);
    // Cross hair, a 2-pixel pen centred on the middle lines.
    const int cx = L + half;
    const int cy = T - S - 20 + half;
    FillRect(frame, {cx - 1, m_magnifier.top, cx + 1, m_magnifier.bottom}, 0, 0, 0);
    FillRect(frame, {m_magnifier.left, cy - 1, m_magnifier.right, cy + 1}, 0, 0, 0);
    return texts;
}

}  // namespace qm::imaging

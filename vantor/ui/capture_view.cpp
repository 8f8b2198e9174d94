/*
 * Keeps a capture in two forms, a bitmap for painting and a byte buffer for recognition, both made
 * for the client size at the moment of capture. Boxes arrive later and are painted over the bitmap
 * in its own pixel coordinates, without scaling. Mouse movement looks up the box under the pointer
 * and updates the tooltip through one remembered index.
 */
#include "vantor/ui/capture_view.h"

#include <wx/dcbuffer.h>
#include <wx/dcmemory.h>
#include <wx/image.h>

#include <cmath>

#include "imaging/ui/wx_text.h"
#include "vantor/capture_pixels.h"

namespace qm::vantor {

CCaptureView::CCaptureView(wxWindow *parent, wxWindowID id, const wxPoint &pos, const wxSize &size)
    : wxWindow(parent, id, pos, size, wxBORDER_NONE) {
    SetBackgroundStyle(wxBG_STYLE_PAINT);  // every paint covers the whole area
    Bind(wxEVT_PAINT, &CCaptureView::OnPaint, this);
    Bind(wxEVT_MOTION, &CCaptureView::OnMotion, this);
    Bind(wxEVT_LEAVE_WINDOW, [this](wxMouseEvent &event) {
        Hover(-1);
        event.Skip();
    });
}

void CCaptureView::SetImage(const wxBitmap &bitmap) {
    if (!bitmap.IsOk()) return;
    const wxSize client = GetClientSize();
    if (client.x <= 0 || client.y <= 0) return;
    const wxImage source = bitmap.ConvertToImage();
    auto pixels = std::make_shared<std::vector<unsigned char>>(
        ViewPixels(source.GetData(), source.GetWidth(), source.GetHeight(), client.x, client.y));

    // A source larger than the area is cropped: of a 300 wide picture in a 218 wide view, the left
    // 218 columns remain.
    wxImage canvas(client.x, client.y, true);  // black
    canvas.Paste(source, 0, 0);
    m_image = wxBitmap(canvas);
    m_pixels = std::move(pixels);
    m_width = client.x;
    m_height = client.y;
    m_lines.clear();
    Hover(-1);
    Refresh(false);
}

void CCaptureView::SetLines(std::vector<OcrLine> lines) {
    m_lines = std::move(lines);
    // The remembered index belongs to the old list. Without the reset, a new line with the same
    // index would keep the old tooltip.
    Hover(-1);
    Refresh(false);
}

void CCaptureView::OnMotion(wxMouseEvent &event) {
    Hover(LineAt(m_lines, event.GetX(), event.GetY()));
    event.Skip();
}

void CCaptureView::Hover(int line) {
    // Movement within one box stops here, so the tooltip is not set again for every mouse event.
    if (line == m_hovered) return;
    m_hovered = line;
    if (line < 0)
        UnsetToolTip();
    else
        SetToolTip(imaging::Wide(LineTip(m_lines[static_cast<size_t>(line)])));
}

void CCaptureView::OnPaint(wxPaintEvent &) {
    wxAutoBufferedPaintDC dc(this);
    dc.SetBackground(*wxBLACK_BRUSH);
    dc.Clear();
    if (m_image.IsOk()) dc.DrawBitmap(m_image, 0, 0);
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    // Later lines are painted over earlier ones, which is why LineAt searches from the end.
    for (const OcrLine &line : m_lines) {
        const OutlineColour colour = ScoreColour(line.score);
        dc.SetPen(wxPen(wxColour(colour.red, colour.green, colour.blue), 2));
        wxPoint corners[4];
        for (size_t i = 0; i < 4; ++i)
            corners[i] = wxPoint(static_cast<int>(std::lround(line.corners[i][0])),
                                 static_cast<int>(std::lround(line.corners[i][1])));
        dc.DrawPolygon(4, corners);
    }
}

}  // namespace qm::vantor

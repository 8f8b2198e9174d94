#include "vantor/ui/capture_view.h"

#include <wx/dcbuffer.h>
#include <wx/dcmemory.h>
#include <wx/image.h>

#include "vantor/capture_pixels.h"

namespace qm::vantor {

CCaptureView::CCaptureView(wxWindow *parent, wxWindowID id, const wxPoint &pos, const wxSize &size)
    : wxWindow(parent, id, pos, size, wxBORDER_NONE) {
    SetBackgroundStyle(wxBG_STYLE_PAINT);  // every paint covers the whole area
    Bind(wxEVT_PAINT, &CCaptureView::OnPaint, this);
}

void CCaptureView::SetImage(const wxBitmap &bitmap) {
    if (!bitmap.IsOk()) return;
    const wxSize client = GetClientSize();
    if (client.x <= 0 || client.y <= 0) return;
    const wxImage source = bitmap.ConvertToImage();
    auto pixels = std::make_shared<std::vector<unsigned char>>(
        ViewPixels(source.GetData(), source.GetWidth(), source.GetHeight(), client.x, client.y));

    wxImage canvas(client.x, client.y, true);  // black
    canvas.Paste(source, 0, 0);
    m_image = wxBitmap(canvas);
    m_pixels = std::move(pixels);
    m_width = client.x;
    m_height = client.y;
    Refresh(false);
}

void CCaptureView::OnPaint(wxPaintEvent &) {
    wxAutoBufferedPaintDC dc(this);
    dc.SetBackground(*wxBLACK_BRUSH);
    dc.Clear();
    if (m_image.IsOk()) dc.DrawBitmap(m_image, 0, 0);
}

}  // namespace qm::vantor

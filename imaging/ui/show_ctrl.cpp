/*
 * Scales each glyph once, in ShowGlyph, into a client-sized picture that OnPaint then only copies,
 * so repaints never need the original bitmap.
 */
#include "imaging/ui/show_ctrl.h"

#include <wx/dcbuffer.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/image.h>

namespace qm::imaging {

namespace {
constexpr int kMargin = 5;
}

CShowCtrl::CShowCtrl(wxWindow *parent, wxWindowID id, const wxPoint &pos, const wxSize &size)
    : wxWindow(parent, id, pos, size, wxBORDER_NONE) {
    // wxAutoBufferedPaintDC requires this style; it also stops the background from being erased
    // separately, which would flicker.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_PAINT, &CShowCtrl::OnPaint, this);
}

void CShowCtrl::ShowGlyph(wxBitmap bitmap) {
    const wxSize client = GetClientSize();
    if (!bitmap.IsOk() || client.x <= 0 || client.y <= 0) return;
    wxImage surface(client.x, client.y, true);  // black
    const int w = client.x - 2 * kMargin;
    const int h = client.y - 2 * kMargin;
    // A 60 x 40 client gives a 50 x 30 glyph at (5, 5); at 10 pixels or less either way the
    // surface stays black.
    if (w > 0 && h > 0) {
        const wxImage glyph = bitmap.ConvertToImage().Scale(w, h, wxIMAGE_QUALITY_NEAREST);
        surface.Paste(glyph, kMargin, kMargin);
    }
    m_surface = wxBitmap(surface);
    Refresh(false);
}

void CShowCtrl::OnPaint(wxPaintEvent &) {
    wxAutoBufferedPaintDC dc(this);
    dc.SetBackground(*wxBLACK_BRUSH);
    dc.Clear();
    if (m_surface.IsOk()) dc.DrawBitmap(m_surface, 0, 0);
}

}  // namespace qm::imaging

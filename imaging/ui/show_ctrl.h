// The enlarged glyph at the top right of the trainer's dialog.
#pragma once

#include <wx/bitmap.h>
#include <wx/window.h>

namespace qm::imaging {

class CShowCtrl : public wxWindow {
public:
    CShowCtrl(wxWindow *parent, wxWindowID id, const wxPoint &pos, const wxSize &size);

    // Shows the glyph stretched inside a 5-pixel black margin; the control
    // keeps nothing of the bitmap but its stretched copy.
    void ShowGlyph(wxBitmap bitmap);

    // The current picture (client-sized), for tests; invalid before the first glyph.
    const wxBitmap &Surface() const { return m_surface; }

private:
    void OnPaint(wxPaintEvent &event);

    wxBitmap m_surface;
};

}  // namespace qm::imaging

// The tester's picture area: shows the last capture at its top left over black and keeps
// the recognition input taken from that area.
#pragma once

#include <wx/bitmap.h>
#include <wx/window.h>

#include "vantor/recognition_run.h"

namespace qm::vantor {

class CCaptureView : public wxWindow {
public:
    CCaptureView(wxWindow *parent, wxWindowID id, const wxPoint &pos, const wxSize &size);

    // Draws the bitmap at the top left of a black canvas of the client size and replaces
    // the pixel buffer with that canvas. The bitmap stays the caller's. An invalid bitmap
    // changes nothing.
    void SetImage(const wxBitmap &bitmap);

    // Absent (null) until the first capture.
    const PixelBuffer &Pixels() const { return m_pixels; }
    int PixelWidth() const { return m_width; }
    int PixelHeight() const { return m_height; }

private:
    void OnPaint(wxPaintEvent &event);

    wxBitmap m_image;  // the canvas of the last capture
    PixelBuffer m_pixels;
    int m_width = 0;
    int m_height = 0;
};

}  // namespace qm::vantor

// The tester's picture area: shows the last capture at its top left over black, keeps the
// recognition input taken from that area, and draws the boxes of the last run over it,
// telling a box's text and score when the pointer rests on it.
#pragma once

#include <wx/bitmap.h>
#include <wx/window.h>

#include <vector>

#include "vantor/ocr_lines.h"
#include "vantor/recognition_run.h"

namespace qm::vantor {

class CCaptureView : public wxWindow {
public:
    CCaptureView(wxWindow *parent, wxWindowID id, const wxPoint &pos, const wxSize &size);

    // Draws the bitmap at the top left of a black canvas of the client size and replaces
    // the pixel buffer with that canvas. The bitmap stays the caller's. An invalid bitmap
    // changes nothing.
    void SetImage(const wxBitmap &bitmap);

    // The boxes of a run over the capture; a new capture clears them.
    void SetLines(std::vector<OcrLine> lines);
    const std::vector<OcrLine> &Lines() const { return m_lines; }
    // The line under the pointer, -1 when none.
    int HoveredLine() const { return m_hovered; }

    // Absent (null) until the first capture.
    const PixelBuffer &Pixels() const { return m_pixels; }
    int PixelWidth() const { return m_width; }
    int PixelHeight() const { return m_height; }

private:
    void OnPaint(wxPaintEvent &event);
    void OnMotion(wxMouseEvent &event);
    void Hover(int line);

    wxBitmap m_image;  // the canvas of the last capture
    PixelBuffer m_pixels;
    int m_width = 0;
    int m_height = 0;
    std::vector<OcrLine> m_lines;
    int m_hovered = -1;
};

}  // namespace qm::vantor

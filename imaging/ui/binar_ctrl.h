// The picture area: draws the picture model (binarised picture, glyph-box
// outlines, selection, magnification) and feeds it clicks and Ctrl+wheel.
#pragma once

#include <wx/dc.h>
#include <wx/event.h>
#include <wx/image.h>
#include <wx/window.h>

#include "imaging/glyph_segmentation.h"
#include "imaging/picture_model.h"

namespace qm::imaging {

// Sent to the main window when a click selects a glyph box; the box stays
// valid until the box list is next replaced.
class GlyphBoxEvent : public wxEvent {
public:
    GlyphBoxEvent(wxEventType type, const GlyphBox *box) : wxEvent(0, type), m_box(box) {}
    wxEvent *Clone() const override { return new GlyphBoxEvent(*this); }
    const GlyphBox *m_box;
};
wxDECLARE_EVENT(WM_GLYPHBOX_SELECTED, GlyphBoxEvent);

class CBinarCtrl : public wxWindow {
public:
    CBinarCtrl(wxWindow *parent, wxWindowID id, const wxPoint &pos, const wxSize &size);

    // Loads a picture; only its view-sized top-left part is taken. An
    // invalid image changes nothing.
    void SetImage(const wxImage &image);
    void Binarize(int threshold, int maximum, int type);
    void ClearOutlines();
    int SplitByProjection(int rowGap, int colGap);
    int SplitByRegions();

    // Selects a box of those clicks pick as a click on it does, the owner
    // told of it; false for an index beyond them.
    bool SelectBox(size_t index);
    // The glyphs of a text being labelled, drawn with their labels in place
    // of the outlines until EndLabelling (PictureModel::ShowLabelling).
    void ShowLabelling(std::vector<LabelledBox> glyphs);
    void EndLabelling();

    PictureModel &Model() { return m_model; }
    const PictureModel &Model() const { return m_model; }

private:
    void OnPaint(wxPaintEvent &event);
    void OnSize(wxSizeEvent &event);
    void OnLeftDown(wxMouseEvent &event);
    void OnMotion(wxMouseEvent &event);
    void OnWheel(wxMouseEvent &event);
    void DrawLabels(wxDC &dc) const;
    void NotifySelected(const GlyphBox *box);

    PictureModel m_model;
    std::vector<unsigned char> m_composed;
};

}  // namespace qm::imaging

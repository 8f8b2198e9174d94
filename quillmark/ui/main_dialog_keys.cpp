// Keys of the trainer's dialog: Escape closes it; on the view and in the
// label edit Tab and Shift+Tab walk the glyph boxes in reading order, and
// Enter in the label edit adds the glyph and walks on, so a row of glyphs is
// labelled with one key per glyph and Enter.
#include <wx/textctrl.h>

#include "imaging/reading_order.h"
#include "imaging/ui/binar_ctrl.h"
#include "quillmark/dialog_template.h"
#include "quillmark/ui/main_dialog.h"

namespace qm::quillmark {

void CquillmarkDlg::OnCharHook(wxKeyEvent &event) {
    const int key = event.GetKeyCode();
    if (key == WXK_ESCAPE) {
        Close();
        return;
    }
    const wxWindow *focus = FindFocus();
    wxTextCtrl *labelEdit = Edit(IDC_GLYPH_LABEL);
    const bool plain = !event.ControlDown() && !event.AltDown();
    // Without boxes Tab moves the focus as usual.
    if (key == WXK_TAB && plain && (focus == m_view || focus == labelEdit) &&
        !m_view->Model().ActiveBoxes().empty()) {
        MoveGlyphSelection(!event.ShiftDown());
        return;
    }
    if ((key == WXK_RETURN || key == WXK_NUMPAD_ENTER) && plain && focus == labelEdit) {
        if (AddCurrentSample()) MoveGlyphSelection(true);
        return;
    }
    event.Skip();
}

bool CquillmarkDlg::MoveGlyphSelection(bool forward) {
    const imaging::PictureModel &model = m_view->Model();
    const std::optional<size_t> next =
        imaging::NextInReadingOrder(model.ActiveBoxes(), model.SelectedIndex(), forward);
    if (!next || !m_view->SelectBox(*next)) return false;
    // The next label typed replaces the one shown.
    wxTextCtrl *labelEdit = Edit(IDC_GLYPH_LABEL);
    if (FindFocus() == labelEdit) labelEdit->SelectAll();
    return true;
}

}  // namespace qm::quillmark

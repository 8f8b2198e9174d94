// The window "按文字标注": the author types what the view shows, one line per
// text row, sees the status of the cut, and adds the labelled glyphs. It only
// holds the controls; the trainer's dialog does the work it reports.
#pragma once

#include <wx/dialog.h>

#include <functional>

class wxButton;
class wxStaticText;
class wxTextCtrl;

namespace qm::quillmark {

class TextLabelWindow : public wxDialog {
public:
    struct Handlers {
        std::function<void()> textChanged;
        std::function<void()> add;
        std::function<void()> closed;  // the window was hidden; it stays for the next use
    };

    TextLabelWindow(wxWindow *owner, Handlers handlers);

    wxString Text() const;
    void SetStatus(const wxString &status);
    wxString Status() const;
    void EnableAdd(bool enable);

    wxTextCtrl *TextEntry() const { return m_text; }
    wxButton *AddButton() const { return m_add; }
    wxButton *CloseButton() const { return m_close; }

private:
    void Dismiss();

    Handlers m_handlers;
    wxTextCtrl *m_text = nullptr;
    wxStaticText *m_status = nullptr;
    wxButton *m_add = nullptr;
    wxButton *m_close = nullptr;
};

}  // namespace qm::quillmark

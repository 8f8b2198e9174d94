// The window "按文字标注": the author types what the view shows, one line per
// text row, sees the status of the cut, and adds the labelled glyphs. It only
// holds the controls; the trainer's dialog does the work it reports.
#pragma once

#include <wx/dialog.h>

#include <functional>
#include <vector>

class wxButton;
class wxChoice;
class wxStaticText;
class wxTextCtrl;

namespace qm::quillmark {

class TextLabelWindow : public wxDialog {
public:
    struct Handlers {
        std::function<void()> textChanged;
        std::function<void()> add;
        std::function<void()> closed;  // the window was hidden; it stays for the next use
        std::function<void()> sourceChanged;
    };

    // Where a proposal of the text comes from: the entries of the source list.
    enum class Source { kNeural = 0, kDictionary = 1 };

    TextLabelWindow(wxWindow *owner, Handlers handlers);

    wxString Text() const;
    void SetStatus(const wxString &status);
    wxString Status() const;
    void EnableAdd(bool enable);

    Source ProposalSource() const;
    // While a proposal is read the window says so; the entry stays usable.
    void ShowProposing(bool proposing);
    bool IsProposing() const;
    // Fills the entry with a proposal unless the author has typed since the
    // last one (or into an empty entry): what is typed is never replaced.
    // True when the entry took it.
    bool OfferProposal(const wxString &text);
    // Lines (0-based) to look at first, drawn on a warm background.
    void MarkLines(const std::vector<int> &lines);

    wxTextCtrl *TextEntry() const { return m_text; }
    wxButton *AddButton() const { return m_add; }
    wxButton *CloseButton() const { return m_close; }
    wxChoice *SourceChoice() const { return m_source; }

private:
    void Dismiss();

    Handlers m_handlers;
    wxTextCtrl *m_text = nullptr;
    wxChoice *m_source = nullptr;
    wxStaticText *m_proposing = nullptr;
    wxString m_offered;  // the last proposal the entry took
    wxStaticText *m_status = nullptr;
    wxButton *m_add = nullptr;
    wxButton *m_close = nullptr;
};

}  // namespace qm::quillmark

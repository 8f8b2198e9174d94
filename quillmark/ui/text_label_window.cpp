/*
 * Lays out the text entry, the source list, the status and the buttons, and passes what the user
 * does to the owner's handlers. Typing and accepted proposals both reach textChanged, so the owner
 * treats them alike. m_offered remembers the last proposal taken, which is how OfferProposal tells
 * the user's own text from a proposal. Closing goes through Dismiss, which hides the window and
 * reports it, so controls and text remain for the next showing.
 */
#include "quillmark/ui/text_label_window.h"

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "imaging/ui/wx_text.h"

namespace qm::quillmark {

using imaging::U8;

TextLabelWindow::TextLabelWindow(wxWindow *owner, Handlers handlers)
    : wxDialog(owner, wxID_ANY, U8("按文字标注"), wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      m_handlers(std::move(handlers)) {
    auto *column = new wxBoxSizer(wxVERTICAL);
    column->Add(new wxStaticText(this, wxID_ANY,
                                 U8("每行输入图中的一行文字，从上到下；空格分开单词，不算字形。")),
                0, wxALL, 6);
    auto *source = new wxBoxSizer(wxHORIZONTAL);
    source->Add(new wxStaticText(this, wxID_ANY, U8("预填文字：")), 0,
                wxALIGN_CENTER_VERTICAL | wxRIGHT, 4);
    // The entries stand in the order of Source, because ProposalSource compares the selected index
    // with its values.
    const wxString sources[] = {U8("神经网络识别"), U8("测试字库识别")};
    m_source = new wxChoice(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, 2, sources);
    m_source->SetSelection(static_cast<int>(Source::kNeural));
    source->Add(m_source, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 8);
    m_proposing = new wxStaticText(this, wxID_ANY, U8("正在识别…"));
    m_proposing->Hide();
    source->Add(m_proposing, 0, wxALIGN_CENTER_VERTICAL);
    column->Add(source, 0, wxLEFT | wxRIGHT | wxBOTTOM, 6);
    // Rich, so that the rows to check can be marked.
    m_text = new wxTextCtrl(this, wxID_ANY, "", wxDefaultPosition, wxSize(360, 140),
                            wxTE_MULTILINE | wxTE_DONTWRAP | wxTE_RICH2);
    m_text->SetFont(wxFont(wxFontInfo(12).Family(wxFONTFAMILY_TELETYPE)));
    column->Add(m_text, 1, wxEXPAND | wxLEFT | wxRIGHT, 6);
    // Room for an error naming a row and what the picture shows there.
    m_status = new wxStaticText(this, wxID_ANY, "", wxDefaultPosition,
                                wxSize(360, 3 * GetCharHeight()), wxST_NO_AUTORESIZE);
    column->Add(m_status, 0, wxEXPAND | wxALL, 6);
    auto *buttons = new wxBoxSizer(wxHORIZONTAL);
    m_add = new wxButton(this, wxID_ANY, U8("添加到样本库"));
    // With the id wxID_CANCEL the button also answers Escape. Its handler below does not skip the
    // event, so the dialog's own cancel handling stays out and only Dismiss runs.
    m_close = new wxButton(this, wxID_CANCEL, U8("关闭"));
    buttons->AddStretchSpacer();
    buttons->Add(m_add, 0, wxRIGHT, 6);
    buttons->Add(m_close);
    column->Add(buttons, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 6);
    SetSizerAndFit(column);

    // Handlers may be left empty; calling an empty std::function would throw, hence the tests.
    m_text->Bind(wxEVT_TEXT, [this](wxCommandEvent &) {
        if (m_handlers.textChanged) m_handlers.textChanged();
    });
    m_add->Bind(wxEVT_BUTTON, [this](wxCommandEvent &) {
        if (m_handlers.add) m_handlers.add();
    });
    m_close->Bind(wxEVT_BUTTON, [this](wxCommandEvent &) { Dismiss(); });
    m_source->Bind(wxEVT_CHOICE, [this](wxCommandEvent &) {
        if (m_handlers.sourceChanged) m_handlers.sourceChanged();
    });
    // Escape, the close box: the window goes, its text stays for next time.
    Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent &event) {
        // A close that cannot be refused is passed on, so the default handling can go ahead;
        // merely hiding would ignore it.
        if (!event.CanVeto()) {
            event.Skip();
            return;
        }
        Dismiss();
    });
}

// Does nothing when already hidden, so the owner hears of one closing per showing and does not
// undo its modal input twice.
void TextLabelWindow::Dismiss() {
    if (!IsShown()) return;
    wxDialog::Hide();
    if (m_handlers.closed) m_handlers.closed();
}

wxString TextLabelWindow::Text() const {
    return m_text->GetValue();
}

void TextLabelWindow::SetStatus(const wxString &status) {
    m_status->SetLabel(status);
    // Wraps to the present width by putting line breaks into the label, so Status may return more
    // breaks than were set.
    m_status->Wrap(m_status->GetClientSize().x);
}

wxString TextLabelWindow::Status() const {
    return m_status->GetLabel();
}

void TextLabelWindow::EnableAdd(bool enable) {
    m_add->Enable(enable);
}

// Whatever is not the dictionary entry counts as the neural source, also when nothing is selected.
TextLabelWindow::Source TextLabelWindow::ProposalSource() const {
    return m_source->GetSelection() == static_cast<int>(Source::kDictionary) ? Source::kDictionary
                                                                             : Source::kNeural;
}

void TextLabelWindow::ShowProposing(bool proposing) {
    if (m_proposing->IsShown() == proposing) return;
    m_proposing->Show(proposing);
    // A hidden item takes no room in the sizer, so the row is laid out again when the note comes
    // or goes.
    Layout();
}

bool TextLabelWindow::IsProposing() const {
    return m_proposing->IsShown();
}

bool TextLabelWindow::OfferProposal(const wxString &text) {
    const wxString now = m_text->GetValue();
    // After "ab" was taken, an entry still reading "ab" may be replaced, but "abx" is refused
    // because the user has changed it. An entry that was emptied takes a proposal again.
    if (!now.empty() && now != m_offered) return false;
    m_offered = text;
    if (now == text) return true;
    m_text->SetValue(text);  // sends the change, so the cut follows
    m_text->SetInsertionPoint(0);
    return true;
}

// The whole text is set to plain colours first, so marks from the previous call vanish and an
// empty list only clears.
void TextLabelWindow::MarkLines(const std::vector<int> &lines) {
    const wxTextAttr plain(m_text->GetForegroundColour(), m_text->GetBackgroundColour());
    m_text->SetStyle(0, m_text->GetLastPosition(), plain);
    const wxTextAttr warm(m_text->GetForegroundColour(), wxColour(255, 214, 150));
    for (int line : lines) {
        const long start = m_text->XYToPosition(0, line);
        const int length = m_text->GetLineLength(line);
        if (start >= 0 && length > 0) m_text->SetStyle(start, start + length, warm);
    }
}

}  // namespace qm::quillmark

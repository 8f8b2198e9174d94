#include "quillmark/ui/text_label_window.h"

#include <wx/button.h>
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
    m_text = new wxTextCtrl(this, wxID_ANY, "", wxDefaultPosition, wxSize(360, 140),
                            wxTE_MULTILINE | wxTE_DONTWRAP);
    m_text->SetFont(wxFont(wxFontInfo(12).Family(wxFONTFAMILY_TELETYPE)));
    column->Add(m_text, 1, wxEXPAND | wxLEFT | wxRIGHT, 6);
    // Room for an error naming a row and what the picture shows there.
    m_status = new wxStaticText(this, wxID_ANY, "", wxDefaultPosition,
                                wxSize(360, 3 * GetCharHeight()), wxST_NO_AUTORESIZE);
    column->Add(m_status, 0, wxEXPAND | wxALL, 6);
    auto *buttons = new wxBoxSizer(wxHORIZONTAL);
    m_add = new wxButton(this, wxID_ANY, U8("添加到样本库"));
    m_close = new wxButton(this, wxID_CANCEL, U8("关闭"));
    buttons->AddStretchSpacer();
    buttons->Add(m_add, 0, wxRIGHT, 6);
    buttons->Add(m_close);
    column->Add(buttons, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 6);
    SetSizerAndFit(column);

    m_text->Bind(wxEVT_TEXT, [this](wxCommandEvent &) {
        if (m_handlers.textChanged) m_handlers.textChanged();
    });
    m_add->Bind(wxEVT_BUTTON, [this](wxCommandEvent &) {
        if (m_handlers.add) m_handlers.add();
    });
    m_close->Bind(wxEVT_BUTTON, [this](wxCommandEvent &) { Dismiss(); });
    // Escape, the close box: the window goes, its text stays for next time.
    Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent &event) {
        if (!event.CanVeto()) {
            event.Skip();
            return;
        }
        Dismiss();
    });
}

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
    m_status->Wrap(m_status->GetClientSize().x);
}

wxString TextLabelWindow::Status() const {
    return m_status->GetLabel();
}

void TextLabelWindow::EnableAdd(bool enable) {
    m_add->Enable(enable);
}

}  // namespace qm::quillmark

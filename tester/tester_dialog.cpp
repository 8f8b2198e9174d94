#include "tester_dialog.h"

#include "tester_texts.h"

CvantorDlg::CvantorDlg(wxWindow *parent)
    : wxDialog(parent, wxID_ANY, wxString::FromUTF8(kTesterCaption), wxDefaultPosition,
               wxDefaultSize, wxDEFAULT_DIALOG_STYLE | wxMINIMIZE_BOX) {
    SetClientSize(FromDIP(wxSize(560, 420)));
    SetCanFocus(true);  // keys reach the dialog before it has controls
    // Escape closes the dialog as a dialog's cancel does, with or without a cancel button.
    Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent &event) {
        if (event.GetKeyCode() == WXK_ESCAPE)
            Close();
        else
            event.Skip();
    });
    Centre();
}

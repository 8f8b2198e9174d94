#include "main_dialog.h"

#include "trainer_texts.h"

CquillmarkDlg::CquillmarkDlg(wxWindow *parent)
    : wxDialog(parent, wxID_ANY, wxString::FromUTF8(kTrainerCaption), wxDefaultPosition,
               wxDefaultSize, wxDEFAULT_DIALOG_STYLE | wxMINIMIZE_BOX) {
    SetClientSize(FromDIP(wxSize(700, 480)));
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

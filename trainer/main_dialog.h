// The trainer's main dialog.
#pragma once

#include <wx/dialog.h>

class CquillmarkDlg : public wxDialog {
public:
    explicit CquillmarkDlg(wxWindow *parent = nullptr);
};

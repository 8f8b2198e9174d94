// The tester's dialog.
#pragma once

#include <wx/dialog.h>

class CvantorDlg : public wxDialog {
public:
    explicit CvantorDlg(wxWindow *parent = nullptr);
};

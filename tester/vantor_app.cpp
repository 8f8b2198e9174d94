// vantor: runs the tester dialog until it closes.
#include <wx/app.h>
#include <wx/image.h>

#include "tester_dialog.h"

class CvantorApp : public wxApp {
public:
    bool OnInit() override {
        wxInitAllImageHandlers();
        return true;
    }
    int OnRun() override {
        CvantorDlg dialog;
        dialog.ShowModal();
        return 0;
    }
};

wxIMPLEMENT_APP(CvantorApp);

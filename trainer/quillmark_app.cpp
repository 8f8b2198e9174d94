// quillmark: prepares the process, then runs the main dialog until it closes.
#include <wx/app.h>
#include <wx/image.h>

#include "app_paths.h"
#include "compact_look.h"
#include "main_dialog.h"

class CquillmarkApp : public wxApp {
public:
    bool OnInit() override {
        wxInitAllImageHandlers();
        InitEnvironment();
        ApplyCompactLook();
        return true;
    }
    int OnRun() override {
        CquillmarkDlg dialog;
        dialog.ShowModal();
        return 0;
    }
};

wxIMPLEMENT_APP(CquillmarkApp);

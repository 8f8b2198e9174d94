// vantor: runs the tester dialog until it closes.
#include <wx/app.h>
#include <wx/image.h>

#include <cstdlib>

#include "recognition_run.h"
#include "tester_dialog.h"
#include "tester_paths.h"

class CvantorApp : public wxApp {
public:
    bool OnInit() override {
        wxInitAllImageHandlers();
        m_paths = TesterPathsForExecutable();
        return true;
    }
    int OnRun() override {
        {
            CvantorDlg dialog(m_paths);
            dialog.ShowModal();
            // A run still in flight is abandoned: end at once, so that nothing it still
            // reads is torn down under it.
            if (RecognitionInFlight()) std::quick_exit(0);
        }
        return 0;
    }

private:
    TesterPaths m_paths;
};

wxIMPLEMENT_APP(CvantorApp);

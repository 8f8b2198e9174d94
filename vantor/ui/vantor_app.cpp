// vantor: runs the tester dialog until it closes.
#include <wx/app.h>
#include <wx/image.h>

#include <cstdlib>

#include "vantor/recognition_run.h"
#include "vantor/tester_paths.h"
#include "vantor/ui/tester_dialog.h"

class CvantorApp : public wxApp {
public:
    bool OnInit() override {
        wxInitAllImageHandlers();
        m_paths = qm::vantor::TesterPathsForExecutable();
        return true;
    }
    int OnRun() override {
        {
            qm::vantor::CvantorDlg dialog(m_paths);
            dialog.ShowModal();
            // A run still in flight is abandoned: end at once, so that nothing it still
            // reads is torn down under it.
            if (qm::vantor::RecognitionInFlight()) std::quick_exit(0);
        }
        return 0;
    }

private:
    qm::vantor::TesterPaths m_paths;
};

wxIMPLEMENT_APP(CvantorApp);

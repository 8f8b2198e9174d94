// quillmark: prepares the process, then runs the main dialog until it closes.
#include <wx/app.h>
#include <wx/image.h>

#include <cstdlib>

#include "imaging/ui/compact_look.h"
#include "quillmark/text_proposal.h"
#include "quillmark/ui/main_dialog.h"
#include "trainer/app_paths.h"

class CquillmarkApp : public wxApp {
public:
    bool OnInit() override {
        wxInitAllImageHandlers();
        qm::trainer::InitEnvironment();
        qm::imaging::ApplyCompactLook();
        return true;
    }
    int OnRun() override {
        {
            qm::quillmark::CquillmarkDlg dialog;
            dialog.ShowModal();
            // A proposal still being read is abandoned: end at once, so that nothing
            // it still reads is torn down under it.
            if (qm::quillmark::ProposalInFlight()) std::quick_exit(0);
        }
        return 0;
    }
};

wxIMPLEMENT_APP(CquillmarkApp);

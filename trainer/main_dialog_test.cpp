// The test area of the trainer's dialog: starting a test, its result and the
// Lua snippet.
#include "main_dialog.h"

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/slider.h>
#include <wx/textctrl.h>

#include "binar_ctrl.h"
#include "dialog_logic.h"
#include "dialog_template.h"
#include "ocr_result_event.h"
#include "ocr_result_relay.h"
#include "snippet.h"
#include "test_run.h"
#include "test_start.h"
#include "text_convert.h"

wxDEFINE_EVENT(WM_OCR_RESULT, OcrResultEvent);

namespace {

ViewRect ToViewRect(const PixelRect &r) {
    return ViewRect{r.left, r.top, r.right, r.bottom};
}

}  // namespace

// Runs as the dialog's members are destroyed, before its wxDialog base goes. The relay is null
// when BindTestArea was never called.
CquillmarkDlg::ResultReceiver::~ResultReceiver() {
    if (relay) relay->Detach();
}

// Connects the test worker to the dialog. The relay's first callable queues a call on the dialog's
// event loop through CallAfter; the second wraps the text in a WM_OCR_RESULT event and has it
// handled at once.
void CquillmarkDlg::BindTestArea() {
    // The worker waits in SendOcrResult until OnOcrResult has run here.
    m_results.relay = std::make_shared<OcrResultRelay>(
        [this](std::function<void()> call) { CallAfter(std::move(call)); },
        [this](std::unique_ptr<std::string> text) {
            // The event holds the text by shared_ptr because Clone copies the event, which a
            // unique_ptr member would not allow.
            OcrResultEvent event(WM_OCR_RESULT, std::shared_ptr<std::string>(std::move(text)));
            // Handling is synchronous, so an event on the stack is enough and OnOcrResult has
            // finished when this returns.
            ProcessWindowEvent(event);
        });
    Bind(WM_OCR_RESULT, &CquillmarkDlg::OnOcrResult, this);
}

// Gathers the control values, has PrepareTestJob check them and build the job, then hands the job
// to a worker. The two refusals return before the button is disabled, so the user can correct the
// input and press it again.
void CquillmarkDlg::StartTestJob() {
    TestControls controls;
    controls.dictPath = WideToAnsi(Edit(IDC_DICT_PATH)->GetValue().ToStdWstring());
    controls.findCmd = Choice(IDC_OCR_CMD)->GetSelection();
    controls.level = Choice(IDC_SPLIT_TYPE)->GetSelection();
    controls.oem = Choice(IDC_ENGINE)->GetSelection();
    controls.psm = Choice(IDC_TEST_PSM)->GetSelection();
    controls.whitelist = WideToAnsi(Edit(IDC_WHITELIST)->GetValue().ToStdWstring());

    std::unique_ptr<TestJob> job;
    switch (PrepareTestJob(controls, ToViewRect(m_rcTestRange), m_view->Model(), m_results.relay,
                           job, m_lastTest)) {
        case TestStart::NoDictionary:
            ShowMessage(wxString::FromUTF8(kMsgNoDict));
            return;
        case TestStart::NoPicture:
            ShowMessage(wxString::FromUTF8(kMsgCaptureFirst));
            return;
        case TestStart::Ready:
            break;
    }
    wxWindow *button = FindWindow(IDC_START_TEST);
    // Stays disabled while the test runs, so a second one cannot be started from it. OnOcrResult
    // enables it again, or the last line here when no worker could be started.
    button->Disable();
    // Must follow PrepareTestJob, which is given m_lastTest, the settings the snippet is made
    // from.
    GenerateSnippet();
    if (!StartTestWorker(std::move(job))) button->Enable();
}

// Combines the settings of the latest test with the current command, range, and threshold
// controls; before the first test there is nothing to format and the edit keeps its text.
void CquillmarkDlg::GenerateSnippet() {
    if (!m_lastTest) return;
    SnippetControls controls;
    controls.findCmdSelection = Choice(IDC_OCR_CMD)->GetSelection();
    controls.range = ToViewRect(m_rcTestRange);
    controls.method = Choice(IDC_BINARY_TYPE)->GetSelection();
    controls.threshold = Slider(IDC_SLIDER_THRESH)->GetValue();
    controls.maximum = Slider(IDC_SLIDER_MAX)->GetValue();
    // ChangeValue, unlike SetValue, sends no text-changed event.
    Edit(IDC_SNIPPET)->ChangeValue(wxString(AnsiToWide(FormatSnippet(*m_lastTest, controls))));
}

void CquillmarkDlg::OnOcrResult(OcrResultEvent &event) {
    // A null text means no result: the previous one stays on display, but the button must still be
    // enabled below.
    if (event.m_text) Edit(IDC_TEST_RESULT)->ChangeValue(wxString(AnsiToWide(*event.m_text)));
    event.m_text.reset();
    FindWindow(IDC_START_TEST)->Enable();
}

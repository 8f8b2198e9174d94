// The test area of the trainer's dialog: starting a test, its result and the
// Lua snippet.
#include <wx/button.h>
#include <wx/choice.h>
#include <wx/slider.h>
#include <wx/textctrl.h>

#include "base/text_convert.h"
#include "imaging/ui/binar_ctrl.h"
#include "imaging/ui/ocr_result_event.h"
#include "imaging/ui/wx_text.h"
#include "quillmark/dialog_logic.h"
#include "quillmark/dialog_template.h"
#include "quillmark/ui/main_dialog.h"
#include "testing/language_file_check.h"
#include "testing/ocr_result_link.h"
#include "testing/snippet.h"
#include "testing/test_run.h"
#include "testing/test_start.h"

namespace qm::quillmark {

using imaging::Narrow;
using imaging::U8;
using imaging::Wide;

namespace {

imaging::ViewRect ToViewRect(const imaging::PixelRect &r) {
    return imaging::ViewRect{r.left, r.top, r.right, r.bottom};
}

}  // namespace

// Connects the worker's answer with the dialog: the link calls the lambda, which wraps the text in
// an event and has it processed before it returns. That is what lets the waiting worker rely on
// the result having been shown.
void CquillmarkDlg::BindTestArea() {
    // The worker waits in SendOcrResult until OnOcrResult has run here.
    m_testResults =
        std::make_shared<testing::OcrResultLink>(m_link, [this](std::optional<std::string> text) {
            imaging::OcrResultEvent event(imaging::WM_OCR_RESULT, std::move(text));
            ProcessWindowEvent(event);
        });
    Bind(imaging::WM_OCR_RESULT, &CquillmarkDlg::OnOcrResult, this);
}

// Takes the settings from the controls and lets PrepareTestJob turn them into a job. Without a
// dictionary or a picture it shows a message and returns before the button is disabled.
void CquillmarkDlg::StartTestJob() {
    testing::TestControls controls;
    controls.dictPath = Narrow(Edit(IDC_DICT_PATH)->GetValue());
    controls.findCmd = Choice(IDC_OCR_CMD)->GetSelection();
    controls.level = Choice(IDC_SPLIT_TYPE)->GetSelection();
    controls.oem = Choice(IDC_ENGINE)->GetSelection();
    controls.psm = Choice(IDC_TEST_PSM)->GetSelection();
    controls.whitelist = Narrow(Edit(IDC_WHITELIST)->GetValue());

    std::unique_ptr<testing::TestJob> job;
    switch (testing::PrepareTestJob(controls, ToViewRect(m_rcTestRange), m_view->Model(),
                                    m_testResults, job, m_lastTest)) {
        case testing::TestStart::NoDictionary:
            ShowMessage(U8(kMsgNoDict));
            return;
        case testing::TestStart::NoPicture:
            ShowMessage(U8(kMsgCaptureFirst));
            return;
        case testing::TestStart::Ready:
            break;
    }
    // Disabled before the worker starts, since OnOcrResult enables it again at the end of the
    // test.
    wxWindow *button = FindWindow(IDC_START_TEST);
    button->Disable();
    // Comes after PrepareTestJob because the snippet is written from m_lastTest.
    GenerateSnippet();
    // If no worker started, no result will arrive to enable the button.
    if (!testing::StartTestWorker(std::move(job))) button->Enable();
}

// Mixes two sources: the recognition settings are those of the last test, while range, command and
// binarization are read from the controls now. Before the first test the field stays untouched.
void CquillmarkDlg::GenerateSnippet() {
    if (!m_lastTest) return;
    testing::SnippetControls controls;
    controls.findCmdSelection = Choice(IDC_OCR_CMD)->GetSelection();
    controls.range = ToViewRect(m_rcTestRange);
    controls.method = Choice(IDC_BINARY_TYPE)->GetSelection();
    controls.threshold = Slider(IDC_SLIDER_THRESH)->GetValue();
    controls.maximum = Slider(IDC_SLIDER_MAX)->GetValue();
    Edit(IDC_SNIPPET)->ChangeValue(Wide(testing::FormatSnippet(*m_lastTest, controls)));
}

void CquillmarkDlg::OnOcrResult(imaging::OcrResultEvent &event) {
    // An empty text is still a result and clears the field; only a missing one leaves the earlier
    // result in place.
    if (event.m_text) Edit(IDC_TEST_RESULT)->ChangeValue(Wide(*event.m_text));
    // No text at all: a library the engine cannot load says why in the log.
    if (!event.m_text && m_lastTest &&
        !testing::WhyNotLoadable(m_lastTest->dictPath, m_lastTest->oem).empty())
        AppendToLog(Wide(testing::NotLoadedMessage(m_lastTest->dictPath, m_lastTest->oem)));
    event.m_text.reset();
    // Reached with and without a text, so a failed test can be repeated.
    FindWindow(IDC_START_TEST)->Enable();
}

}  // namespace qm::quillmark

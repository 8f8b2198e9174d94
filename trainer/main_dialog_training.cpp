// The dialog's side of a training job: starting it with a copy of the
// samples and settings, and showing its progress, the tools' output and its end.
#include <wx/choice.h>
#include <wx/gauge.h>
#include <wx/textctrl.h>

#include "dialog_logic.h"
#include "dialog_template.h"
#include "main_dialog.h"
#include "text_convert.h"
#include "train_event_forwarder.h"
#include "train_events_wx.h"
#include "train_job.h"

wxDEFINE_EVENT(WM_TRAIN_PROGRESS, wxThreadEvent);
wxDEFINE_EVENT(WM_TRAIN_DONE, wxThreadEvent);
wxDEFINE_EVENT(WM_TOOL_OUTPUT, wxThreadEvent);

namespace {

// Converts the narrow text used by the job into the wide text of the controls.
wxString Wide(const std::string &ansi) {
    return wxString(AnsiToWide(ansi));
}

}  // namespace

// Binds the handlers first and publishes the forwarder last, so that any message reaching the sink
// already has a handler. The three callbacks carry a percentage, a result with its text, and a
// piece of tool output over to the GUI thread.
void CquillmarkDlg::BindTrainingEvents() {
    Bind(WM_TRAIN_PROGRESS, &CquillmarkDlg::OnTrainProgress, this);
    Bind(WM_TRAIN_DONE, &CquillmarkDlg::OnTrainDone, this);
    Bind(WM_TOOL_OUTPUT, &CquillmarkDlg::OnToolOutput, this);
    // Called from the job's thread: only queue.
    m_trainEvents = std::make_shared<TrainEventForwarder>(
        [this](int percent) {
            // Allocated with new because wxQueueEvent takes ownership and deletes the event after
            // it is handled; the call may be made from any thread, and the handler then runs in
            // the dialog's own event loop.
            auto *event = new wxThreadEvent(WM_TRAIN_PROGRESS);
            event->SetInt(percent);
            wxQueueEvent(this, event);
        },
        [this](TrainResult result, std::string output) {
            auto *event = new wxThreadEvent(WM_TRAIN_DONE);
            event->SetInt(result);
            event->SetString(Wide(output));
            wxQueueEvent(this, event);
        },
        [this](std::string text) {
            auto *event = new wxThreadEvent(WM_TOOL_OUTPUT);
            event->SetString(Wide(text));
            wxQueueEvent(this, event);
        });
    SetMainWindowSink(m_trainEvents);
}

// The sink is cleared first so that nothing new picks up the forwarder. Detaching is still needed
// afterwards, because a running job holds its own shared pointer to it through job->hwnd.
void CquillmarkDlg::UnbindTrainingEvents() {
    SetMainWindowSink(nullptr);
    if (m_trainEvents) m_trainEvents->Detach();
}

// Copies the settings out of the controls into a job before the thread starts, so the job has no
// need to touch a window. The start button stays disabled until OnTrainDone.
void CquillmarkDlg::StartTrainingJob() {
    wxWindow *start = FindWindow(IDC_START_TRAINING);
    start->Disable();
    auto job = std::make_unique<TrainJob>();
    job->hwnd = m_trainEvents;
    job->dictPath = Edit(IDC_DICT_PATH)->GetValue().ToStdWstring();
    job->trainPsm = Choice(IDC_TRAIN_PSM)->GetSelection();
    // Entry 0 selects "eng"; every other value, including the -1 of an empty selection, selects
    // "chi_sim".
    job->lang = Choice(IDC_TRAIN_TEMPLATE)->GetSelection() == 0 ? "eng" : "chi_sim";
    job->mode = Choice(IDC_TRAIN_KIND)->GetSelection();
    job->samples = m_library.Samples();
    // Without a thread no done message would ever come to enable the button again.
    if (!::StartTrainJob(std::move(job))) start->Enable();
}

void CquillmarkDlg::OnTrainProgress(wxThreadEvent &event) {
    m_progress->SetValue(event.GetInt());
}

// The button is enabled before the message is shown, since a message box does not return until it
// is dismissed. Any result other than kTrainDone shows the text the job sent with it.
void CquillmarkDlg::OnTrainDone(wxThreadEvent &event) {
    FindWindow(IDC_START_TRAINING)->Enable();
    ShowMessage(event.GetInt() == kTrainDone ? wxString::FromUTF8(kMsgTrainingDone)
                                             : event.GetString());
}

void CquillmarkDlg::OnToolOutput(wxThreadEvent &event) {
    wxTextCtrl *log = Edit(IDC_TRAIN_LOG);
    // WriteText inserts at the caret, which the user may have moved by clicking in the log; moving
    // it to the end first makes the output append.
    log->SetInsertionPointEnd();
    log->ShowPosition(log->GetLastPosition());
    log->WriteText(event.GetString() + "\n");
}

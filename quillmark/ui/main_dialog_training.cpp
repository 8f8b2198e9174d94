// The dialog's side of a training job: starting it with a copy of the
// samples and settings, and showing its progress, the tools' output and its end.
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/gauge.h>
#include <wx/textctrl.h>

#include <cstdlib>

#include "base/text_convert.h"
#include "imaging/ui/wx_text.h"
#include "quillmark/dialog_choices.h"
#include "quillmark/dialog_logic.h"
#include "quillmark/dialog_template.h"
#include "quillmark/train_read_back.h"
#include "quillmark/ui/main_dialog.h"
#include "quillmark/ui/train_events_wx.h"
#include "trainer/kept_rows.h"
#include "trainer/trainer_settings.h"
#include "training/train_event_link.h"
#include "training/train_job.h"

namespace qm::quillmark {

using imaging::Narrow;
using imaging::U8;
using imaging::Wide;

// These are the single definitions of the event types declared in train_events_wx.h; a second one
// elsewhere would clash at link time.
wxDEFINE_EVENT(WM_TRAIN_PROGRESS, wxThreadEvent);
wxDEFINE_EVENT(WM_TRAIN_DONE, wxThreadEvent);
wxDEFINE_EVENT(WM_TOOL_OUTPUT, wxThreadEvent);

// Sets up the way of a job's messages: the link calls a handler, the handler packs the values into
// an event, and ProcessWindowEvent runs the matching On method before it returns.
void CquillmarkDlg::BindTrainingEvents() {
    Bind(WM_TRAIN_PROGRESS, &CquillmarkDlg::OnTrainProgress, this);
    Bind(WM_TRAIN_DONE, &CquillmarkDlg::OnTrainDone, this);
    Bind(WM_TOOL_OUTPUT, &CquillmarkDlg::OnToolOutput, this);
    // The handlers run on this window's thread, each message in the order posted.
    training::TrainEventLink::Handlers handlers;
    handlers.progress = [this](int percent) {
        wxThreadEvent event(WM_TRAIN_PROGRESS);
        event.SetInt(percent);
        ProcessWindowEvent(event);
    };
    // One event carries both parts of the end: the result as its int and the tools' output as its
    // string, which OnTrainDone takes apart again.
    handlers.done = [this](training::TrainResult result, std::string output) {
        wxThreadEvent event(WM_TRAIN_DONE);
        event.SetInt(result);
        event.SetString(Wide(output));
        ProcessWindowEvent(event);
    };
    handlers.toolOutput = [this](std::string text) {
        wxThreadEvent event(WM_TOOL_OUTPUT);
        event.SetString(Wide(text));
        ProcessWindowEvent(event);
    };
    // Single lines use the same event as larger pieces of output, so both end in the log through
    // OnToolOutput.
    handlers.toolLine = [this](std::string line) {
        wxThreadEvent event(WM_TOOL_OUTPUT);
        event.SetString(Wide(line));
        ProcessWindowEvent(event);
    };
    // The link is shared: it serves here as the main window's sink and in StartTrainingJob as the
    // receiver of a job. It must exist before it is registered.
    m_trainEvents = std::make_shared<training::TrainEventLink>(m_link, std::move(handlers));
    training::SetMainWindowSink(m_trainEvents);
}

// Names the sink by its pointer. The link itself is not released here, as a job may still hold it
// as its receiver.
void CquillmarkDlg::UnbindTrainingEvents() {
    training::ClearMainWindowSink(m_trainEvents.get());
}

// Collects the settings and the library's samples into a job and hands it over whole. The button
// is disabled first and stays so until OnTrainDone, which keeps a second job from being started
// from it meanwhile.
void CquillmarkDlg::StartTrainingJob() {
    wxWindow *start = FindWindow(IDC_START_TRAINING);
    start->Disable();
    auto job = std::make_unique<training::TrainJob>();
    job->receiver = m_trainEvents;
    job->dictPath = Edit(IDC_DICT_PATH)->GetValue().ToStdWstring();
    job->trainPsm = Choice(IDC_TRAIN_PSM)->GetSelection();
    job->lang = TrainLanguage(Choice(IDC_TRAIN_TEMPLATE)->GetSelection());
    job->mode = Choice(IDC_TRAIN_KIND)->GetSelection();
    job->samples = m_library.Samples();
    job->reader = std::make_shared<EngineReadBack>();
    job->places = m_library.Places();
    job->iterations = TrainIterations();
    job->libraryCharactersOnly = Check(IDC_TRAIN_LIBRARY_CHARS)->GetValue();
    // A library without a path has no folder of kept rows, so rowsFolder keeps its initial value.
    if (!m_library.Path().empty()) job->rowsFolder = trainer::KeptRowsFolder(m_library.Path());
    // Without a thread no done message would ever come to enable the button again.
    if (!training::StartTrainJob(std::move(job))) start->Enable();
}

// Reads the number with atoi, so an empty or wordy entry gives 0 and "12ab" gives 12. A value
// below 1 or above the maximum is replaced by the default, not moved to the nearest limit.
int CquillmarkDlg::TrainIterations() {
    const int iterations = std::atoi(Narrow(Edit(IDC_TRAIN_ITERATIONS)->GetValue()).c_str());
    return iterations >= 1 && iterations <= trainer::kMaxLstmIterations
               ? iterations
               : trainer::kDefaultLstmIterations;
}

void CquillmarkDlg::OnTrainProgress(wxThreadEvent &event) {
    m_progress->SetValue(event.GetInt());
}

void CquillmarkDlg::OnTrainDone(wxThreadEvent &event) {
    // Enabled before the message is shown, so the button does not depend on the message being
    // dismissed.
    FindWindow(IDC_START_TRAINING)->Enable();
    ShowMessage(Wide(TrainingDoneMessage(event.GetInt(), Narrow(event.GetString()))));
}

void CquillmarkDlg::OnToolOutput(wxThreadEvent &event) {
    AppendToLog(event.GetString());
}

// Adds the text and a line break. WriteText writes at the insertion point, so that is moved to the
// end first; otherwise a click into the log would put the next output in the middle. The test area
// writes its messages here too.
void CquillmarkDlg::AppendToLog(const wxString &text) {
    wxTextCtrl *log = Edit(IDC_TRAIN_LOG);
    log->SetInsertionPointEnd();
    log->ShowPosition(log->GetLastPosition());
    log->WriteText(text + "\n");
}

}  // namespace qm::quillmark

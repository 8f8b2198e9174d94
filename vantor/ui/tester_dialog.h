// The tester's dialog: capture, parameters, recognition run, script line.
#pragma once

#include <wx/dialog.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "base/dialog_link.h"
#include "imaging/ui/capture_events.h"
#include "imaging/ui/ocr_result_event.h"
#include "vantor/ocr_args.h"
#include "vantor/tester_paths.h"

class wxButton;
class wxCheckBox;
class wxSlider;
class wxTextCtrl;

namespace qm::imaging {
class CSnapCipWnd;
}  // namespace qm::imaging

namespace qm::vantor {

class CCaptureView;

class CvantorDlg : public wxDialog {
public:
    explicit CvantorDlg(const TesterPaths &paths, wxWindow *parent = nullptr);
    ~CvantorDlg() override;

    // Where user messages go; a message box unless replaced (by tests).
    void SetMessageSink(std::function<void(const std::string &)> sink) {
        m_messageSink = std::move(sink);
    }

    // The record of the last run; null before the first.
    const OcrArgs *LastRun() const { return m_lastRun.get(); }
    CCaptureView *View() const { return m_view; }

private:
    void CreateControls();
    void LoadArgs();
    void RefreshMirrors();
    void SaveArgs();
    ArgsPositions CurrentPositions() const;
    void ShowMessage(const char *text);

    void OnCapture(wxCommandEvent &event);
    void OnCaptureBitmap(imaging::CaptureEvent &event);
    void OnRecognize(wxCommandEvent &event);
    void OnOcrResult(imaging::OcrResultEvent &event);
    void OnSnippet(wxCommandEvent &event);
    void OnSaveArgs(wxCommandEvent &event);
    void OnSlider(wxCommandEvent &event);

    TesterPaths m_paths;
    CCaptureView *m_view = nullptr;
    wxTextCtrl *m_resultEdit = nullptr;
    wxTextCtrl *m_snippetEdit = nullptr;
    wxSlider *m_maxSideLen = nullptr;
    wxSlider *m_padding = nullptr;
    wxSlider *m_boxScore = nullptr;
    wxSlider *m_boxThresh = nullptr;
    wxSlider *m_clipRatio = nullptr;
    wxTextCtrl *m_mirrors[5] = {};
    wxCheckBox *m_directionDetect = nullptr;
    wxCheckBox *m_angleVote = nullptr;
    wxButton *m_recognize = nullptr;
    imaging::CSnapCipWnd *m_capture = nullptr;
    std::unique_ptr<OcrArgs> m_lastRun;
    std::chrono::steady_clock::time_point m_runStart;
    // Carries the worker's result to this window; detached when the dialog goes.
    base::DialogLink m_link;
    std::function<void(const std::string &)> m_messageSink;
};

}  // namespace qm::vantor

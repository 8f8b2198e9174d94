/*
 * Shows a captured picture, has its text recognised on a worker thread and can write the script
 * call for the last run. The positions of the sliders and check boxes are the source of the
 * arguments: CurrentPositions gathers them for the mirror fields, the arguments file and a run. A
 * capture arrives as an event and goes to the view; OnRecognize then fills m_lastRun, starts the
 * worker and keeps its button disabled until OnOcrResult. The worker answers through a ResultLink
 * it shares with the dialog, so the answer can be dropped when the dialog closes first.
 */
#include "tester_dialog.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/display.h>
#include <wx/msgdlg.h>
#include <wx/slider.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <chrono>
#include <future>
#include <mutex>

#include "capture_session.h"
#include "capture_view.h"
#include "recognition_run.h"
#include "script_line.h"
#include "snap_clip_wnd.h"
#include "tester_ids.h"
#include "tester_texts.h"
#include "text_convert.h"

wxDEFINE_EVENT(WM_OCR_RESULT, OcrResultEvent);

// The worker's way to the dialog: the result is sent (handled on the user-interface thread
// before the worker goes on) while the dialog lives, and dropped once it is gone.
struct ResultLink {
    // Guards dialog: the worker reads it in Send, the dialog's destructor clears it.
    std::mutex lock;
    wxEvtHandler *dialog = nullptr;

    // Must be called from a worker. On the user-interface thread it would wait for a call that
    // only that same thread can run.
    void Send(std::optional<std::string> text) {
        // Shared with the queued call, because Send may give up waiting while that call still
        // exists.
        auto handled = std::make_shared<std::promise<void>>();
        std::future<void> done = handled->get_future();
        {
            // Held while the call is queued, so the dialog cannot be destroyed between the test
            // and CallAfter. It is released before the waiting begins, which lets the destructor
            // take it.
            std::lock_guard<std::mutex> hold(lock);
            if (dialog == nullptr) return;
            wxEvtHandler *target = dialog;
            target->CallAfter([target, handled, text = std::move(text)]() {
                OcrResultEvent message(WM_OCR_RESULT, text);
                target->ProcessEvent(message);
                handled->set_value();
            });
        }
        // A plain wait could last for ever, since a call dropped with the dialog never sets the
        // promise. Looking every 50 ms lets the worker notice the closing soon after it happens.
        while (done.wait_for(std::chrono::milliseconds(50)) != std::future_status::ready) {
            std::lock_guard<std::mutex> hold(lock);
            if (dialog == nullptr) return;  // closed: the queued call dies with the dialog
        }
    }
};

namespace {

// The program's texts are UTF-8 and are decoded as such, whatever the system's own encoding is.
wxString Text(const char *utf8) {
    return wxString::FromUTF8(utf8);
}

}  // namespace

CvantorDlg::CvantorDlg(const TesterPaths &paths, wxWindow *parent)
    : wxDialog(parent, wxID_ANY, Text(kTesterCaption), wxDefaultPosition, wxDefaultSize,
               wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxMINIMIZE_BOX),
      m_paths(paths),
      m_link(std::make_shared<ResultLink>()) {
    // Set before a worker can exist, as workers are started only from OnRecognize.
    m_link->dialog = this;
    SetFont(wxFontInfo(9));  // dialog units follow the template's 9-point font
    CreateControls();
    SetClientSize(ConvertDialogToPixels(wxSize(406, 324)));
    SetEscapeId(wxID_CANCEL);
    // Escape closes the dialog as a dialog's cancel does, with or without a cancel button.
    Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent &event) {
        if (event.GetKeyCode() == WXK_ESCAPE)
            Close();
        else
            event.Skip();
    });
    Bind(wxEVT_BUTTON, &CvantorDlg::OnCapture, this, kIdCapture);
    Bind(wxEVT_BUTTON, &CvantorDlg::OnRecognize, this, kIdRecognize);
    Bind(wxEVT_BUTTON, &CvantorDlg::OnSnippet, this, kIdSnippet);
    Bind(wxEVT_BUTTON, &CvantorDlg::OnSaveArgs, this, kIdSaveArgs);
    // Bound without an id, so one handler serves the five sliders.
    Bind(wxEVT_SLIDER, &CvantorDlg::OnSlider, this);
    Bind(WM_CAPTURE_BITMAP, &CvantorDlg::OnCaptureBitmap, this);
    Bind(WM_OCR_RESULT, &CvantorDlg::OnOcrResult, this);

    m_capture = new CSnapCipWnd();
    m_capture->CreateCaptureWindow(this);
    // Needs the controls and the final client size, because the mirrors it refreshes are computed
    // from both.
    LoadArgs();
    Centre();
}

// Waits for a Send that is just queuing its call, then cuts the link. This happens before the base
// class is destroyed, so a later Send finds null and never touches a half-destroyed dialog.
CvantorDlg::~CvantorDlg() {
    std::lock_guard<std::mutex> hold(m_link->lock);
    m_link->dialog = nullptr;
}

// Places the controls in dialog units, which the two helpers turn into pixels by the dialog's
// font. The font must therefore be set before this runs.
void CvantorDlg::CreateControls() {
    const auto at = [this](int x, int y) { return ConvertDialogToPixels(wxPoint(x, y)); };
    const auto size = [this](int w, int h) { return ConvertDialogToPixels(wxSize(w, h)); };

    new wxStaticBox(this, wxID_ANY, Text(kParametersGroup), at(234, 7), size(165, 181));
    m_view = new CCaptureView(this, kIdImageView, at(8, 7), size(218, 180));
    const long readOnlyText = wxTE_MULTILINE | wxTE_READONLY | wxVSCROLL;
    m_resultEdit = new wxTextCtrl(this, kIdResultEdit, wxEmptyString, at(7, 193), size(220, 124),
                                  readOnlyText);

    // One line of the parameter group: a slider and the read-only field mirroring it. The last
    // member points to the dialog's field that receives the slider.
    struct ParameterRow {
        const char *label;
        int sliderId, sliderY, mirrorId, mirrorY, labelY;
        wxSlider **slider;
    };
    // The order fixes the indices of m_mirrors. RefreshMirrors fills them by index and OnRecognize
    // reads index 0 as the longest side, so a new or moved row must be matched there.
    const ParameterRow rows[] = {
        {kMaxSideLenLabel, kIdMaxSideLenSlider, 23, kIdMaxSideLenMirror, 21, 24, &m_maxSideLen},
        {kPaddingLabel, kIdPaddingSlider, 41, kIdPaddingMirror, 40, 42, &m_padding},
        {kBoxScoreLabel, kIdBoxScoreSlider, 59, kIdBoxScoreMirror, 58, 60, &m_boxScore},
        {kBoxThreshLabel, kIdBoxThreshSlider, 78, kIdBoxThreshMirror, 77, 79, &m_boxThresh},
        {kClipRatioLabel, kIdClipRatioSlider, 96, kIdClipRatioMirror, 95, 97, &m_clipRatio},
    };
    int index = 0;
    for (const ParameterRow &row : rows) {
        new wxStaticText(this, wxID_ANY, Text(row.label), at(236, row.labelY), size(50, 8),
                         wxALIGN_RIGHT | wxST_NO_AUTORESIZE);
        wxSlider *slider = new wxSlider(this, row.sliderId, 0, 0, kPercentSliderMax,
                                        at(288, row.sliderY), size(87, 12), wxSL_HORIZONTAL);
        // Some toolkits draw no slider in 12 units of height: keep its middle, grow it.
        const wxRect cell(at(288, row.sliderY), size(87, 12));
        const int height = std::max(cell.height, slider->GetBestSize().y);
        // With a cell at 100 of height 20 and a best height of 32 the top becomes 100 + 10 - 16 =
        // 94, so the middle stays at 110. A slider that fits keeps its cell unchanged.
        slider->SetSize(cell.x, cell.y + cell.height / 2 - height / 2, cell.width, height);
        *row.slider = slider;
        m_mirrors[index++] = new wxTextCtrl(this, row.mirrorId, wxEmptyString, at(376, row.mirrorY),
                                            size(22, 14), wxTE_READONLY);
    }
    m_directionDetect = new wxCheckBox(this, kIdDirectionDetectCheck, Text(kDirectionDetectLabel),
                                       at(245, 117), size(64, 10), wxALIGN_RIGHT);
    m_angleVote = new wxCheckBox(this, kIdAngleVoteCheck, Text(kAngleVoteLabel), at(335, 117),
                                 size(49, 10), wxALIGN_RIGHT);

    auto *capture =
        new wxButton(this, kIdCapture, Text(kCaptureButton), at(254, 145), size(62, 14));
    capture->SetDefault();
    SetAffirmativeId(kIdCapture);
    m_recognize =
        new wxButton(this, kIdRecognize, Text(kRecognizeButton), at(320, 145), size(62, 14));
    new wxButton(this, kIdSnippet, Text(kSnippetButton), at(254, 170), size(63, 14));
    new wxButton(this, kIdSaveArgs, Text(kSaveButton), at(321, 170), size(63, 14));
    m_snippetEdit = new wxTextCtrl(this, kIdSnippetEdit, wxEmptyString, at(234, 193),
                                   size(165, 124), readOnlyText);
}

// These are raw control positions, not the values used for recognition; CollectArgs and
// MirrorTexts receive them in this form.
ArgsPositions CvantorDlg::CurrentPositions() const {
    ArgsPositions p;
    p.maxSideLen = m_maxSideLen->GetValue();
    p.padding = m_padding->GetValue();
    p.boxScore = m_boxScore->GetValue();
    p.boxThresh = m_boxThresh->GetValue();
    p.clipRatio = m_clipRatio->GetValue();
    p.angleVote = m_angleVote->GetValue();
    p.directionDetect = m_directionDetect->GetValue();
    return p;
}

// Puts the controls on their defaults first and on the stored positions only if the file could be
// read, so a missing file leaves usable settings.
void CvantorDlg::LoadArgs() {
    const ArgsPositions defaults;
    m_padding->SetRange(0, kPercentSliderMax);
    m_padding->SetValue(defaults.padding);
    m_maxSideLen->SetRange(0, kPercentSliderMax);
    m_maxSideLen->SetValue(defaults.maxSideLen);
    m_boxScore->SetRange(0, kPercentSliderMax);
    m_boxScore->SetValue(defaults.boxScore);
    m_boxThresh->SetRange(0, kPercentSliderMax);
    m_boxThresh->SetValue(defaults.boxThresh);
    // This slider has its own maximum, replacing the one it was created with. The range is set
    // before the value, which has to lie within it.
    m_clipRatio->SetRange(0, kClipRatioSliderMax);
    m_clipRatio->SetValue(defaults.clipRatio);
    m_angleVote->SetValue(defaults.angleVote);
    m_directionDetect->SetValue(defaults.directionDetect);

    ArgsPositions stored = defaults;
    if (ReadArgsFile(m_paths.argsFile, stored)) {
        m_maxSideLen->SetValue(stored.maxSideLen);
        m_padding->SetValue(stored.padding);
        m_boxScore->SetValue(stored.boxScore);
        m_boxThresh->SetValue(stored.boxThresh);
        m_clipRatio->SetValue(stored.clipRatio);
        m_angleVote->SetValue(stored.angleVote);
        m_directionDetect->SetValue(stored.directionDetect);
    }
    // Setting a slider from code sends no slider event, so the mirrors must be refreshed by hand.
    RefreshMirrors();
}

void CvantorDlg::RefreshMirrors() {
    const wxSize client = GetClientSize();
    // The client size goes in beside the positions, so the texts shown can depend on the size of
    // the window.
    const auto texts = MirrorTexts(CurrentPositions(), client.x, client.y);
    for (size_t i = 0; i < texts.size(); ++i) m_mirrors[i]->ChangeValue(Text(texts[i].c_str()));
}

void CvantorDlg::SaveArgs() {
    WriteArgsFile(m_paths.argsFile, CurrentPositions());  // a failure is not reported
}

void CvantorDlg::ShowMessage(const char *text) {
    // A sink, when set, takes the message in place of the modal box, so nothing waits for an
    // answer.
    if (m_messageSink)
        m_messageSink(text);
    else
        wxMessageBox(Text(text), Text(kTesterProgramName), wxOK, this);
}

// Starts a capture over the area of the main display and returns; the picture comes later through
// OnCaptureBitmap.
void CvantorDlg::OnCapture(wxCommandEvent &) {
    const wxSize screen = wxGetDisplaySize();
    m_capture->StartCapture(kCaptureScreenshot, PixelRect{0, 0, screen.x, screen.y});
}

void CvantorDlg::OnCaptureBitmap(CaptureEvent &event) {
    // A capture that brought no valid bitmap leaves the earlier picture in the view.
    if (event.m_bitmap.IsOk()) m_view->SetImage(event.m_bitmap);
}

// Needs a picture in the view. The arguments are built aside and become m_lastRun only when
// complete, and the worker is started from that same object, so a snippet written later describes
// this run.
void CvantorDlg::OnRecognize(wxCommandEvent &) {
    if (!m_view->Pixels()) {
        ShowMessage(kCaptureFirst);
        return;
    }
    m_recognize->Disable();
    m_lastRun.reset();
    auto run = std::make_unique<OcrArgs>();
    // The longest side is passed as the text its mirror shows, beside the slider positions.
    CollectArgs(*run, CurrentPositions(), m_mirrors[0]->GetValue().ToStdString(wxConvUTF8));
    run->pixels = m_view->Pixels()->data();
    run->width = m_view->PixelWidth();
    run->height = m_view->PixelHeight();
    run->notifyWindow = this;
    m_lastRun = std::move(run);
    // The worker's callback holds the link and not the dialog, so it stays valid when the dialog
    // is closed during a run.
    std::shared_ptr<ResultLink> link = m_link;
    if (!StartRecognitionWorker(
            *m_lastRun, m_view->Pixels(), m_paths.modelFolder,
            [link](std::optional<std::string> text) { link->Send(std::move(text)); }))
        m_recognize->Enable();
}

// A missing text leaves the earlier result standing; the button is enabled in both cases, so the
// run can be repeated.
void CvantorDlg::OnOcrResult(OcrResultEvent &event) {
    if (event.m_text) m_resultEdit->SetValue(wxString(AnsiToWide(*event.m_text)));
    m_recognize->Enable();
}

void CvantorDlg::OnSnippet(wxCommandEvent &) {
    if (!m_lastRun) {
        ShowMessage(kTestFirst);
        return;
    }
    // Written from the arguments of the last run, so sliders moved since then do not change the
    // line.
    m_snippetEdit->SetValue(Text(FormatScriptLine(*m_lastRun).c_str()));
}

void CvantorDlg::OnSaveArgs(wxCommandEvent &) {
    SaveArgs();
}

void CvantorDlg::OnSlider(wxCommandEvent &event) {
    RefreshMirrors();
    // Skipped so that the slider's other handling still sees the event.
    event.Skip();
}

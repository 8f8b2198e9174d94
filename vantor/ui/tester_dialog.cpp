/*
 * Lets the user capture a picture, set parameters, run recognition and get the matching script
 * line. Slider positions are the working state: they are loaded from the parameter file, mirrored
 * as text and turned into an argument record when a run starts. That record is kept for the script
 * line. The run happens on a worker thread, whose result comes back through m_link as an event
 * handled in the dialog, where the text, boxes and caption are updated. The controls must exist
 * before the parameters are loaded, and a capture must exist before a run.
 */
#include "vantor/ui/tester_dialog.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/display.h>
#include <wx/msgdlg.h>
#include <wx/slider.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>

#include "base/text_convert.h"
#include "imaging/capture_session.h"
#include "imaging/ui/snap_clip_wnd.h"
#include "imaging/ui/wx_text.h"
#include "vantor/ocr_lines.h"
#include "vantor/recognition_run.h"
#include "vantor/script_line.h"
#include "vantor/tester_texts.h"
#include "vantor/ui/capture_view.h"
#include "vantor/ui/tester_ids.h"

namespace qm::vantor {

using imaging::U8;
using imaging::Wide;

// m_link is given CallAfter as its way to run a call, so a worker's result is handled from the
// dialog's event loop and not on the worker, which must not touch the controls.
CvantorDlg::CvantorDlg(const TesterPaths &paths, wxWindow *parent)
    : wxDialog(parent, wxID_ANY, U8(kTesterCaption), wxDefaultPosition, wxDefaultSize,
               wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxMINIMIZE_BOX),
      m_paths(paths),
      m_link([this](std::function<void()> call) { CallAfter(std::move(call)); }) {
    // Must come before CreateControls, because ConvertDialogToPixels measures with the current
    // font.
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
    Bind(wxEVT_BUTTON, &CvantorDlg::OnCapture, this, IDC_CAPTURE);
    Bind(wxEVT_BUTTON, &CvantorDlg::OnRecognize, this, IDC_RECOGNIZE);
    Bind(wxEVT_BUTTON, &CvantorDlg::OnSnippet, this, IDC_SNIPPET);
    Bind(wxEVT_BUTTON, &CvantorDlg::OnSaveArgs, this, IDC_SAVE_ARGS);
    // Bound without an id, so one handler serves all five sliders.
    Bind(wxEVT_SLIDER, &CvantorDlg::OnSlider, this);
    Bind(imaging::WM_CAPTURE_BITMAP, &CvantorDlg::OnCaptureBitmap, this);
    Bind(imaging::WM_OCR_RESULT, &CvantorDlg::OnOcrResult, this);

    m_capture = new imaging::CSnapCipWnd();
    m_capture->CreateCaptureWindow(this);
    LoadArgs();
    Centre();
}

CvantorDlg::~CvantorDlg() {
    // The worker's callback holds a plain this pointer. Detaching comes first, while the members
    // and the window still exist, so that no later result is delivered to them.
    m_link.Detach();
}

// Positions and sizes are in dialog units and go through the two helpers, so the layout follows
// the font. The child windows belong to the dialog, which destroys them; the members are plain
// pointers to them.
void CvantorDlg::CreateControls() {
    const auto at = [this](int x, int y) { return ConvertDialogToPixels(wxPoint(x, y)); };
    const auto size = [this](int w, int h) { return ConvertDialogToPixels(wxSize(w, h)); };

    new wxStaticBox(this, wxID_ANY, U8(kParametersGroup), at(234, 7), size(165, 181));
    m_view = new CCaptureView(this, IDC_IMAGE_VIEW, at(8, 7), size(218, 180));
    const long readOnlyText = wxTE_MULTILINE | wxTE_READONLY | wxVSCROLL;
    m_resultEdit =
        new wxTextCtrl(this, IDC_RESULT, wxEmptyString, at(7, 193), size(220, 124), readOnlyText);

    struct ParameterRow {
        const char *label;
        int sliderId, sliderY, mirrorId, mirrorY, labelY;
        wxSlider **slider;
    };
    // The order of the rows fixes the order of m_mirrors. RefreshMirrors fills the fields in that
    // order and OnRecognize reads the maxsidelen text from index 0, so a row cannot be moved
    // alone.
    const ParameterRow rows[] = {
        {kMaxSideLenLabel, IDC_MAX_SIDE_LEN, 23, IDC_MAX_SIDE_LEN_VALUE, 21, 24, &m_maxSideLen},
        {kPaddingLabel, IDC_PADDING, 41, IDC_PADDING_VALUE, 40, 42, &m_padding},
        {kBoxScoreLabel, IDC_BOX_SCORE, 59, IDC_BOX_SCORE_VALUE, 58, 60, &m_boxScore},
        {kBoxThreshLabel, IDC_BOX_THRESH, 78, IDC_BOX_THRESH_VALUE, 77, 79, &m_boxThresh},
        {kClipRatioLabel, IDC_CLIP_RATIO, 96, IDC_CLIP_RATIO_VALUE, 95, 97, &m_clipRatio},
    };
    int index = 0;
    for (const ParameterRow &row : rows) {
        new wxStaticText(this, wxID_ANY, U8(row.label), at(236, row.labelY), size(50, 8),
                         wxALIGN_RIGHT | wxST_NO_AUTORESIZE);
        // The range here is provisional; LoadArgs sets the final one, which for clipratio has its
        // own maximum.
        wxSlider *slider = new wxSlider(this, row.sliderId, 0, 0, kPercentSliderMax,
                                        at(288, row.sliderY), size(87, 12), wxSL_HORIZONTAL);
        // Some toolkits draw no slider in 12 units of height: keep its middle, grow it.
        const wxRect cell(at(288, row.sliderY), size(87, 12));
        // For a cell 20 pixels high and a slider that needs 30, the top moves by 10 - 15 = -5, so
        // both keep the same middle.
        const int height = std::max(cell.height, slider->GetBestSize().y);
        slider->SetSize(cell.x, cell.y + cell.height / 2 - height / 2, cell.width, height);
        *row.slider = slider;
        m_mirrors[index++] = new wxTextCtrl(this, row.mirrorId, wxEmptyString, at(376, row.mirrorY),
                                            size(22, 14), wxTE_READONLY);
    }
    m_directionDetect = new wxCheckBox(this, IDC_DIRECTION_DETECT, U8(kDirectionDetectLabel),
                                       at(245, 117), size(64, 10), wxALIGN_RIGHT);
    m_angleVote = new wxCheckBox(this, IDC_ANGLE_VOTE, U8(kAngleVoteLabel), at(335, 117),
                                 size(49, 10), wxALIGN_RIGHT);

    auto *capture = new wxButton(this, IDC_CAPTURE, U8(kCaptureButton), at(254, 145), size(62, 14));
    capture->SetDefault();
    SetAffirmativeId(IDC_CAPTURE);
    // Kept in a member because a run disables this button and its result enables it again.
    m_recognize =
        new wxButton(this, IDC_RECOGNIZE, U8(kRecognizeButton), at(320, 145), size(62, 14));
    new wxButton(this, IDC_SNIPPET, U8(kSnippetButton), at(254, 170), size(63, 14));
    new wxButton(this, IDC_SAVE_ARGS, U8(kSaveButton), at(321, 170), size(63, 14));
    m_snippetEdit = new wxTextCtrl(this, IDC_SNIPPET_TEXT, wxEmptyString, at(234, 193),
                                   size(165, 124), readOnlyText);
}

// Gives raw control positions, the form in which parameters are loaded and saved. Turning them
// into engine values is left to CollectArgs, and into display text to MirrorTexts.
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

// Sets each slider's range before its value, so that the value meets the final limits. Defaults go
// in first and stay when the file cannot be read.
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
    m_clipRatio->SetRange(0, kClipRatioSliderMax);
    m_clipRatio->SetValue(defaults.clipRatio);
    m_angleVote->SetValue(defaults.angleVote);
    m_directionDetect->SetValue(defaults.directionDetect);

    // Only a successful read is applied, so whatever a failed read leaves in stored never reaches
    // the controls.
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
    // Setting a slider from code raises no slider event, so OnSlider does not run and the mirrors
    // must be filled here.
    RefreshMirrors();
}

// Rewrites all the mirror texts from the current positions, whichever slider moved. There are five
// mirror fields, so MirrorTexts must not return more texts than that. ChangeValue, unlike
// SetValue, sends no text event.
void CvantorDlg::RefreshMirrors() {
    const wxSize client = GetClientSize();
    const auto texts = MirrorTexts(CurrentPositions(), client.x, client.y);
    for (size_t i = 0; i < texts.size(); ++i) m_mirrors[i]->ChangeValue(U8(texts[i].c_str()));
}

void CvantorDlg::SaveArgs() {
    WriteArgsFile(m_paths.argsFile, CurrentPositions());  // a failure is not reported
}

// A replaced sink gets the UTF-8 text as it is; only the message box needs it converted.
void CvantorDlg::ShowMessage(const char *text) {
    if (m_messageSink)
        m_messageSink(text);
    else
        wxMessageBox(U8(text), U8(kTesterProgramName), wxOK, this);
}

// Only starts the capture, over the size of the primary display. The picture arrives later as a
// WM_CAPTURE_BITMAP event in OnCaptureBitmap.
void CvantorDlg::OnCapture(wxCommandEvent &) {
    const wxSize screen = wxGetDisplaySize();
    m_capture->StartCapture(imaging::kCaptureScreenshot,
                            imaging::PixelRect{0, 0, screen.x, screen.y});
}

void CvantorDlg::OnCaptureBitmap(imaging::CaptureEvent &event) {
    if (event.m_bitmap.IsOk()) m_view->SetImage(event.m_bitmap);
}

void CvantorDlg::OnRecognize(wxCommandEvent &) {
    if (!m_view->Pixels()) {
        ShowMessage(kCaptureFirst);
        return;
    }
    // Stays disabled until OnOcrResult, or until the thread fails to start, so the dialog has one
    // run at a time.
    m_recognize->Disable();
    m_lastRun.reset();
    auto run = std::make_unique<OcrArgs>();
    // The maxsidelen mirror's text is passed along with the positions, so the mirrors have to be
    // up to date when a run starts.
    CollectArgs(*run, CurrentPositions(), m_mirrors[0]->GetValue().ToStdString(wxConvUTF8));
    // A bare pointer into the view's buffer. The worker is handed the shared pointer as well, so a
    // new capture during the run does not free these bytes.
    run->pixels = m_view->Pixels()->data();
    run->width = m_view->PixelWidth();
    run->height = m_view->PixelHeight();
    // Stored before the start because the worker copies the record from here. The record stays
    // even when no thread starts, and OnSnippet can then still format it.
    m_lastRun = std::move(run);
    m_runStart = std::chrono::steady_clock::now();
    // The worker waits until OnOcrResult has run here, or until the dialog has gone.
    if (!StartRecognitionWorker(*m_lastRun, m_view->Pixels(), m_paths.modelFolder,
                                [link = m_link, this](std::optional<std::string> text) {
                                    // text is taken by reference from the worker's own call, which
                                    // works because Send does not return while this call may still
                                    // run.
                                    link.Send([this, &text] {
                                        imaging::OcrResultEvent message(imaging::WM_OCR_RESULT,
                                                                        std::move(text));
                                        // Handles the event at once instead of queueing it, so
                                        // OnOcrResult has finished before the local message is
                                        // destroyed and the worker goes on.
                                        ProcessWindowEvent(message);
                                    });
                                }))
        m_recognize->Enable();
}

void CvantorDlg::OnOcrResult(imaging::OcrResultEvent &event) {
    // Measured from just before the thread was started, so it includes the thread's start, the
    // model set-up and the wait for the event loop, not just the recognition.
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - m_runStart;
    // An empty result leaves the shown text and boxes as they are. A text that does not parse as
    // lines is still shown, but clears the boxes.
    if (event.m_text) {
        m_resultEdit->SetValue(Wide(*event.m_text));
        m_view->SetLines(ParseOcrLines(*event.m_text));
    }
    SetTitle(U8(RunCaption(took.count(), m_view->Lines().size()).c_str()));
    m_recognize->Enable();
}

void CvantorDlg::OnSnippet(wxCommandEvent &) {
    if (!m_lastRun) {
        ShowMessage(kTestFirst);
        return;
    }
    // Uses the record of the last run, not the sliders: moving one afterwards changes nothing here
    // until the next run.
    m_snippetEdit->SetValue(U8(FormatScriptLine(*m_lastRun).c_str()));
}

void CvantorDlg::OnSaveArgs(wxCommandEvent &) {
    SaveArgs();
}

void CvantorDlg::OnSlider(wxCommandEvent &event) {
    RefreshMirrors();
    event.Skip();
}

}  // namespace qm::vantor

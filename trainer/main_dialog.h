// The trainer's main dialog: picture, binarisation, segmentation, sample
// library, training and test controls.
#pragma once

#include <wx/dialog.h>
#include <wx/icon.h>

#include <memory>
#include <optional>
#include <string>

#include "pixel_rect.h"
#include "sample_library.h"
#include "test_job.h"

class CBinarCtrl;
class CShowCtrl;
class CSnapCipWnd;
class CaptureEvent;
class OcrResultEvent;
class OcrResultRelay;
class GlyphBoxEvent;
class wxChoice;
class wxGauge;
class wxListCtrl;
class wxListEvent;
class wxSlider;
class wxTextCtrl;
class wxThreadEvent;
class TrainEventForwarder;
struct ControlSpec;

class CquillmarkDlg : public wxDialog {
public:
    explicit CquillmarkDlg(wxWindow *parent = nullptr);
    ~CquillmarkDlg() override;

    // Controls by template id.
    wxWindow *Control(int id) const { return FindWindow(id); }
    CBinarCtrl *View() const { return m_view; }
    CShowCtrl *Preview() const { return m_preview; }
    CSnapCipWnd *CaptureWindow() const { return m_capture; }
    const SampleLibrary &Library() const { return m_library; }
    const wxString &GlyphText() const { return m_strGlyphText; }
    const PixelRect &TestRange() const { return m_rcTestRange; }

    // Threshold-type code of each entry of the method list.
    int m_threshTypes[8];

protected:
    // File dialogs; an empty result means cancelled. Tests replace them.
    virtual wxString AskOpenPath(const wxString &wildcard, bool mustExist);
    virtual wxString AskSavePath(const wxString &wildcard);
    // A message box with OK and the program's name as caption.
    virtual void ShowMessage(const wxString &text);

    // Where the full training and test runs start once their checks passed.
    virtual void StartTrainingJob();
    virtual void StartTestJob();

    // Handlers, one per control or message.
    void OnScreenshot();
    void OnOpenPicture();
    void OnSetSampleFile();
    void OnSetDictPath();
    void OnStartTraining();
    void OnSplitProjection();
    void OnSplitRegions();
    void OnClearBoxes();
    void OnSelectRange();
    void OnAddSample();
    void OnStartTest();
    void OnSliderMoved();
    void OnMethodChanged();
    void OnListClick();
    void OnListRightClick();
    void OnDeleteSample();
    void OnGlyphBoxSelected(GlyphBoxEvent &event);
    void OnCaptureBitmap(CaptureEvent &event);
    void OnRangeSelected(CaptureEvent &event);
    void OnAbout();
    void OnOcrResult(OcrResultEvent &event);

    // The Lua snippet of the latest test into edit 1025.
    void GenerateSnippet();
    void OnTrainProgress(wxThreadEvent &event);
    void OnTrainDone(wxThreadEvent &event);
    void OnToolOutput(wxThreadEvent &event);

    void LoadSampleLibrary();
    void ShowPicture(const wxImage &image);
    void BinarizeView();
    int SelectedRow() const;
    bool ShowGlyphPreview(const std::string &glyphText);
    void ShowPreviewPixels(const PreviewPixels &pixels);

private:
    void CreateControls();
    void BindTestArea();
    wxWindow *CreateControl(const ControlSpec &spec);
    void InitialiseFromSettings();
    void SaveSettings();
    void BindTrainingEvents();
    void UnbindTrainingEvents();
    wxTextCtrl *Edit(int id) const;
    wxChoice *Choice(int id) const;
    wxSlider *Slider(int id) const;

    wxIcon m_icon;
    CBinarCtrl *m_view = nullptr;
    CShowCtrl *m_preview = nullptr;
    wxListCtrl *m_list = nullptr;
    wxGauge *m_progress = nullptr;
    CSnapCipWnd *m_capture = nullptr;
    SampleLibrary m_library;
    wxString m_strGlyphText;
    PixelRect m_rcTestRange;
    std::optional<TestJob> m_lastTest;  // settings of the latest test, none before the first

    // Detaches the relay first thing when the dialog goes, so a test still
    // running drops its result instead of reaching a dead window.
    struct ResultReceiver {
        std::shared_ptr<OcrResultRelay> relay;
        ~ResultReceiver();
    };
    ResultReceiver m_results;
    // Receives the running job's messages; detached when the dialog goes.
    std::shared_ptr<TrainEventForwarder> m_trainEvents;
};

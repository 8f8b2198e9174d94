// The trainer's main dialog: picture, binarisation, segmentation, sample
// library, training and test controls.
#pragma once

#include <wx/dialog.h>
#include <wx/icon.h>

#include <memory>
#include <optional>
#include <string>

#include "base/dialog_link.h"
#include "imaging/pixel_rect.h"
#include "quillmark/text_labelling.h"
#include "quillmark/text_proposal.h"
#include "testing/test_job.h"
#include "trainer/sample_library.h"

class wxCheckBox;
class wxChoice;
class wxContextMenuEvent;
class wxGauge;
class wxListCtrl;
class wxListEvent;
class wxSlider;
class wxTextCtrl;
class wxThreadEvent;

namespace qm::imaging {
class CBinarCtrl;
class CShowCtrl;
class CSnapCipWnd;
class CaptureEvent;
class GlyphBoxEvent;
class OcrResultEvent;
}  // namespace qm::imaging

namespace qm::training {
class TrainEventLink;
}  // namespace qm::training

namespace qm::quillmark {

struct ControlSpec;
class TextLabelWindow;

class CquillmarkDlg : public wxDialog {
public:
    explicit CquillmarkDlg(wxWindow *parent = nullptr);
    ~CquillmarkDlg() override;

    // Controls by template id.
    wxWindow *Control(int id) const { return FindWindow(id); }
    imaging::CBinarCtrl *View() const { return m_view; }
    imaging::CShowCtrl *Preview() const { return m_preview; }
    imaging::CSnapCipWnd *CaptureWindow() const { return m_capture; }
    const trainer::SampleLibrary &Library() const { return m_library; }
    const wxString &GlyphText() const { return m_strGlyphText; }
    const imaging::PixelRect &TestRange() const { return m_rcTestRange; }
    // The window "按文字标注" once opened (it is kept hidden between uses),
    // and the text it labels.
    TextLabelWindow *LabelWindow() const { return m_labelWindow; }
    const TextLabelling &Labelling() const { return m_labelling; }

    // Threshold-type code of each entry of the method list.
    int m_threshTypes[8];

protected:
    // File dialogs; an empty result means cancelled. Tests replace them.
    virtual wxString AskOpenPath(const wxString &wildcard, bool mustExist);
    virtual wxString AskSavePath(const wxString &wildcard);
    // A message box with OK and the program's name as caption.
    virtual void ShowMessage(const wxString &text);
    // The new label of a glyph being labelled by text; false when cancelled.
    virtual bool AskLabel(const wxString &current, wxString &label);

    // Where the full training and test runs start once their checks passed.
    virtual void StartTrainingJob();
    // The LSTM iterations edit's number, or the default when it holds none in range.
    int TrainIterations();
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
    void OnGlyphBoxSelected(imaging::GlyphBoxEvent &event);
    void OnCaptureBitmap(imaging::CaptureEvent &event);
    void OnRangeSelected(imaging::CaptureEvent &event);
    void OnAbout();
    void OnOcrResult(imaging::OcrResultEvent &event);

    // The Lua snippet of the latest test into the snippet edit.
    void GenerateSnippet();
    void OnTrainProgress(wxThreadEvent &event);
    void OnTrainDone(wxThreadEvent &event);
    void OnToolOutput(wxThreadEvent &event);
    // Adds a block of text and a line break at the end of the training log.
    void AppendToLog(const wxString &text);

    // Labelling by text: the view's context menu, the window and its cut.
    void OnViewContextMenu(wxContextMenuEvent &event);
    void OpenTextLabelling();
    void RefreshLabelling();
    void ShowLabelling(std::optional<size_t> select = std::nullopt);
    void OnLabelAdd();
    void OnLabelClosed();
    // The proposal of the text, read on a worker and offered to the entry.
    void StartProposal();
    void OnProposal(unsigned generation, std::optional<Proposal> proposal);
    void MarkRowsToCheck();

    // Keys of the glyph-by-glyph road: Tab and Shift+Tab walk the boxes,
    // Enter in the label edit adds and walks on.
    void OnCharHook(wxKeyEvent &event);
    bool MoveGlyphSelection(bool forward);
    bool AddCurrentSample();

    void LoadSampleLibrary();
    void ShowLibraryRows();
    void ShowPicture(const wxImage &image);
    void BinarizeView();
    int SelectedRow() const;
    bool ShowGlyphPreview(const std::string &glyphText);
    void ShowPreviewPixels(const trainer::PreviewPixels &pixels);

private:
    void CreateControls();
    void BindTestArea();
    void BindTextLabelling();
    wxWindow *CreateControl(const ControlSpec &spec);
    void InitialiseFromSettings();
    void SaveSettings();
    void BindTrainingEvents();
    void UnbindTrainingEvents();
    wxTextCtrl *Edit(int id) const;
    wxChoice *Choice(int id) const;
    wxSlider *Slider(int id) const;
    wxCheckBox *Check(int id) const;

    wxIcon m_icon;
    imaging::CBinarCtrl *m_view = nullptr;
    imaging::CShowCtrl *m_preview = nullptr;
    wxListCtrl *m_list = nullptr;
    wxGauge *m_progress = nullptr;
    imaging::CSnapCipWnd *m_capture = nullptr;
    trainer::SampleLibrary m_library;
    wxString m_strGlyphText;
    imaging::PixelRect m_rcTestRange;
    std::optional<testing::TestJob>
        m_lastTest;  // settings of the latest test, none before the first
    TextLabelWindow *m_labelWindow = nullptr;
    TextLabelling m_labelling;
    // Only the latest proposal started is offered; older ones are dropped.
    unsigned m_proposalGeneration = 0;
    std::optional<Proposal> m_proposal;
    bool m_inputShared = false;  // this dialog let go of its modal input for that window

    // Carries the workers' messages to this window; detached first thing when
    // the dialog goes, so a test or job still running reaches no dead window.
    base::DialogLink m_link;
    std::shared_ptr<testing::OcrResultSink> m_testResults;
    std::shared_ptr<training::TrainEventLink> m_trainEvents;
};

}  // namespace qm::quillmark

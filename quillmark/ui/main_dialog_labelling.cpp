// Labelling the view by its text: the view's context menu, the window
// "按文字标注", the text proposed for it, the live cut drawn on the view, its
// mending and the add.
#include <wx/menu.h>
#include <wx/textctrl.h>

#include "base/text_convert.h"
#include "imaging/ui/binar_ctrl.h"
#include "imaging/ui/wx_text.h"
#include "quillmark/dialog_template.h"
#include "quillmark/ui/main_dialog.h"
#include "quillmark/ui/own_input.h"
#include "quillmark/ui/text_label_window.h"
#include "trainer/app_paths.h"

namespace qm::quillmark {

using imaging::Narrow;
using imaging::U8;

namespace {

// Label text passes to the labelling as UTF-8, while paths read from the edits go through Narrow.
std::string Utf8(const wxString &text) {
    return std::string(text.utf8_str());
}

}  // namespace

// The menu is bound on the view itself, so the handler works with positions in the view's own
// client area.
void CquillmarkDlg::BindTextLabelling() {
    m_view->Bind(wxEVT_CONTEXT_MENU, &CquillmarkDlg::OnViewContextMenu, this);
}

// Builds the menu for the place clicked, waits for the choice and acts on it at once. The
// labelling's own mends are offered only on one of its glyphs; elsewhere the one entry opens the
// text window. A mend is drawn again only if m_labelling accepted it.
void CquillmarkDlg::OnViewContextMenu(wxContextMenuEvent &event) {
    imaging::PictureModel &model = m_view->Model();
    // From the keyboard the event has no place: then no glyph is meant.
    const bool fromPointer = event.GetPosition() != wxDefaultPosition;
    const wxPoint client =
        fromPointer ? m_view->ScreenToClient(event.GetPosition()) : wxDefaultPosition;
    int column = 0;
    int row = 0;
    // The labelled glyph under the pointer: the view shows the labelling's own glyphs.
    bool onGlyph = false;
    size_t glyph = 0;
    // An index hit in the model means a glyph of m_labelling only while the labelling is shown;
    // outside it the boxes are others, so no glyph is looked up.
    if (fromPointer && model.IsLabelling()) {
        model.ClientToCanvas(client.x, client.y, column, row);
        const std::optional<size_t> hit = model.HitIndex(column, row);
        onGlyph = hit && m_labelling.Glyph(*hit) != nullptr;
        // Without a hit this is 0, which is harmless because the entries that use the index are
        // appended only when onGlyph holds.
        glyph = hit.value_or(0);
    }

    wxMenu menu;
    if (onGlyph) {
        const imaging::GlyphExtent e = m_labelling.Glyph(glyph)->box.Extent();
        menu.Append(IDM_MERGE_RIGHT, U8("与右边合并"))
            ->Enable(m_labelling.CanMergeWithRight(glyph));
        // Splitting needs a column past the left edge. For a glyph from 10 to 14 the entry is
        // enabled at columns 11 to 14 and grey at 10.
        menu.Append(IDM_SPLIT_HERE, U8("在此处拆分"))->Enable(column > e.left && column <= e.right);
        menu.Append(IDM_RELABEL, U8("重新标注…"));
    } else {
        menu.Append(IDM_TEXT_LABEL, U8("按文字标注…"));
    }
    // The call returns the chosen id instead of sending a command event, so the menu can live on
    // the stack. A menu dismissed without a choice gives wxID_NONE and ends in the default case.
    // With wxDefaultPosition it opens at the mouse.
    const int chosen = m_view->GetPopupMenuSelectionFromUser(menu, client);
    switch (chosen) {
        case IDM_TEXT_LABEL:
            OpenTextLabelling();
            break;
        case IDM_MERGE_RIGHT:
            if (m_labelling.MergeWithRight(glyph)) ShowLabelling(glyph);
            break;
        case IDM_SPLIT_HERE:
            if (m_labelling.SplitAt(glyph, column)) ShowLabelling(glyph);
            break;
        // A question that is cancelled or a label that Relabel refuses leaves the drawing as it
        // stands.
        case IDM_RELABEL: {
            wxString label;
            if (AskLabel(U8(m_labelling.Glyph(glyph)->label), label) &&
                m_labelling.Relabel(glyph, Utf8(label)))
                ShowLabelling(glyph);
            break;
        }
        default:
            break;
    }
}

// The window is made on first use and then only hidden and shown, so its text survives closing.
// Being a child of this dialog, it is destroyed with it. When it is already open, the call raises
// it, cuts again and asks for a new proposal.
void CquillmarkDlg::OpenTextLabelling() {
    if (!m_labelWindow) {
        TextLabelWindow::Handlers handlers;
        handlers.textChanged = [this] { RefreshLabelling(); };
        handlers.add = [this] { OnLabelAdd(); };
        handlers.closed = [this] { OnLabelClosed(); };
        handlers.sourceChanged = [this] { StartProposal(); };
        m_labelWindow = new TextLabelWindow(this, std::move(handlers));
        // Beside the view, over the sample list, which labelling does not need.
        const wxRect view = m_view->GetScreenRect();
        m_labelWindow->Move(view.GetRight() + 8, view.GetTop());
    }
    // Input is shared only on the way from hidden to shown. A second call while it is shown would
    // find the dialog no longer modal for GTK, return false and overwrite m_inputShared, and
    // closing would then not restore the modal state.
    if (!m_labelWindow->IsShown()) {
        // This dialog runs modally; the window beside it must take input too.
        m_inputShared = ShareModalInput(*this);
        m_labelWindow->Show();
    }
    m_labelWindow->Raise();
    m_labelWindow->TextEntry()->SetFocus();
    // This has to follow Show, because RefreshLabelling does nothing for a hidden window.
    RefreshLabelling();
    StartProposal();
}

// Starts reading the picture on a worker, whose answer comes back through m_link to OnProposal. It
// runs when the window is opened and when another source is chosen, possibly while an earlier
// reading is still going on.
void CquillmarkDlg::StartProposal() {
    // The number is raised before anything can fail, so an earlier reading is outdated even if no
    // new one starts. If reading 1 is still running when reading 2 begins, its answer carries 1,
    // differs from 2 and is dropped.
    const unsigned generation = ++m_proposalGeneration;
    const imaging::ViewRect range{m_rcTestRange.left, m_rcTestRange.top, m_rcTestRange.right,
                                  m_rcTestRange.bottom};
    std::optional<ProposalPicture> picture = TakeProposalPicture(m_view->Model(), range);
    if (!picture) {
        m_labelWindow->ShowProposing(false);
        return;
    }
    LineReader reader = m_labelWindow->ProposalSource() == TextLabelWindow::Source::kDictionary
                            ? DictionaryLineReader(Narrow(Edit(IDC_DICT_PATH)->GetValue()), 7)
                            : NeuralLineReader(base::WideToAnsi(trainer::g_appDir) + "modes");
    m_labelWindow->ShowProposing(true);
    // The link drops the result once this dialog has gone.
    const bool started = StartProposalWorker(
        std::move(*picture), std::move(reader),
        [link = m_link, generation, this](std::optional<Proposal> proposal) {
            link.Post([this, generation, proposal = std::move(proposal)]() mutable {
                OnProposal(generation, std::move(proposal));
            });
        });
    // Without a worker no OnProposal would come to take the note away.
    if (!started) m_labelWindow->ShowProposing(false);
}

// An outdated answer returns before the note is touched, since the note then belongs to the newer
// reading.
void CquillmarkDlg::OnProposal(unsigned generation, std::optional<Proposal> proposal) {
    if (generation != m_proposalGeneration || !m_labelWindow) return;
    m_labelWindow->ShowProposing(false);
    // No models, a library the engine refuses, a picture without rows: the
    // entry stays as it is, as if no proposal had been asked for.
    if (!proposal || proposal->rows.empty()) return;
    // Stored before it is offered: taking the text sends a change event, which runs
    // RefreshLabelling and MarkRowsToCheck, and those already compare with m_proposal.
    m_proposal = std::move(proposal);
    if (!m_labelWindow->OfferProposal(U8(m_proposal->Text()))) return;
    // Needed when the entry already held the same text: no change event is sent then, and the
    // marks would still come from the earlier proposal.
    MarkRowsToCheck();
}

// Marks the lines that RowsToCheck picks from the ink, the typed text and the last proposal.
// Without ink the list stays empty, and MarkLines then just clears the old marks.
void CquillmarkDlg::MarkRowsToCheck() {
    const imaging::ViewRect range{m_rcTestRange.left, m_rcTestRange.top, m_rcTestRange.right,
                                  m_rcTestRange.bottom};
    const std::optional<imaging::InkMask> ink = imaging::ViewInk(m_view->Model(), range);
    std::vector<int> lines;
    if (ink) lines = RowsToCheck(*ink, Utf8(m_labelWindow->Text()), m_proposal);
    m_labelWindow->MarkLines(lines);
    if (lines.empty()) return;
    std::string which;
    // Lines count from 0 inside and from 1 for the reader: 0 and 2 become "1、3".
    for (int line : lines) which += (which.empty() ? "" : "、") + std::to_string(line + 1);
    m_labelWindow->SetStatus(U8(m_labelling.Status() + "\n先核对第 " + which + " 行（已标色）"));
}

// Cuts the view again by the present text. The order matters: ShowLabelling writes the status of
// the cut, and MarkRowsToCheck then replaces it with the same status plus the rows to check.
void CquillmarkDlg::RefreshLabelling() {
    // A proposal may arrive after the window was closed and change its text; the labelling must
    // not return to the view then.
    if (!m_labelWindow || !m_labelWindow->IsShown()) return;
    const imaging::ViewRect range{m_rcTestRange.left, m_rcTestRange.top, m_rcTestRange.right,
                                  m_rcTestRange.bottom};
    m_labelling.Cut(m_view->Model(), range, Utf8(m_labelWindow->Text()));
    ShowLabelling();
    MarkRowsToCheck();
}

// Draws m_labelling as it is, without cutting again, so a mend made from the menu is shown as
// made. The index given is selected after the glyphs were handed over, because it counts in the
// new list.
void CquillmarkDlg::ShowLabelling(std::optional<size_t> select) {
    m_view->ShowLabelling(m_labelling.Glyphs());
    if (select) m_view->Model().Select(*select);
    m_labelWindow->SetStatus(U8(m_labelling.Status()));
    const TextLabelling::Samples samples = m_labelling.SamplesToAdd();
    // The button follows the same conditions that OnLabelAdd tests before storing.
    m_labelWindow->EnableAdd(m_labelling.IsCut() && !samples.conflict && !samples.rows.empty());
}

void CquillmarkDlg::OnLabelAdd() {
    // Nothing is stored unless every row was cut and no drawing has two labels.
    const TextLabelling::Samples samples = m_labelling.SamplesToAdd();
    if (!m_labelling.IsCut() || samples.conflict || samples.rows.empty()) {
        ShowLabelling();
        return;
    }
    // The path is read at the moment of adding, so a path edited since the last use counts.
    m_library.SetPath(Narrow(Edit(IDC_SAMPLE_PATH)->GetValue()));
    const trainer::SampleLibrary::BatchResult result =
        m_library.AddAll(samples.rows, samples.places);
    // The row pictures go to a folder derived from the library's path, and only when the library
    // was really written.
    if (result.written)
        trainer::KeepRows(trainer::KeptRowsFolder(m_library.Path()),
                          m_labelling.RowPictures(m_view->Model()));
    if (!result.noPath) ShowLibraryRows();
    m_labelWindow->SetStatus(
        U8(AddedStatus(result, samples.unlabelled, static_cast<int>(samples.leftOut.size()))));
}

// Called after the window was hidden. m_inputShared tells whether the dialog gave up its modal
// input for the window, so it is handed back only in that case.
void CquillmarkDlg::OnLabelClosed() {
    RestoreModalInput(*this, m_inputShared);
    m_inputShared = false;
    m_view->EndLabelling();
}

}  // namespace qm::quillmark

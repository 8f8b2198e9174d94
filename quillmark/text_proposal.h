// Proposing what a view shows for labelling by text: one line per text row
// the guided cut will see, top to bottom, read by the neural recogniser or by
// a font library, so that the author corrects instead of typing.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "imaging/ink_mask.h"
#include "imaging/picture_model.h"
#include "testing/line_reading.h"

namespace qm::quillmark {

// What a proposal reads, copied off the view on the window's thread so that
// the reading can run on another.
struct ProposalPicture {
    std::vector<unsigned char> rgbx;  // the view's picture: red, green, blue, unused
    int width = 0;
    int height = 0;
    int stride = 0;
    imaging::InkMask ink;  // the binarised picture inside the range
};

// Nothing without a binarised picture or when the range holds none of it
// (range in view pixels, right and bottom exclusive; all-zero: the whole view).
std::optional<ProposalPicture> TakeProposalPicture(const imaging::PictureModel &view,
                                                   imaging::ViewRect range);

// Reads crops of the picture (view pixels) as one line each; nothing when the
// engine cannot read at all (no models, a font library it refuses).
using LineReader = std::function<std::optional<std::vector<std::string>>(
    const ProposalPicture &, const std::vector<testing::LineCrop> &)>;

// The neural recogniser with the models of `modelFolder`, on the picture's pixels.
LineReader NeuralLineReader(std::string modelFolder);
// Tesseract with a font library (narrow ANSI path) in page segmentation mode
// `psm`, on the binarised glyphs, as the recognition test reads them.
LineReader DictionaryLineReader(std::string dictPath, int psm);

// What a row shows when neither engine read anything in it: one glyph to
// correct, where the eye is sent anyway.
inline constexpr const char *kUnreadRow = "?";

struct ProposedRow {
    int top = 0;  // the row's band, view pixels, inclusive
    int bottom = 0;
    std::string text;  // UTF-8, words parted by single spaces; kUnreadRow when unread
    bool unread = false;
};

struct Proposal {
    std::vector<ProposedRow> rows;  // top to bottom
    // The text as labelling by text takes it: one line per row, each ending
    // in a line feed; empty without rows.
    std::string Text() const;
};

// One line per row FindRowsOfText finds in the picture's ink; each row read
// piece by piece where its ink stands apart by more than a word gap, the
// pieces joined by a space. Nothing when the reader cannot read; no rows for
// a picture without ink.
std::optional<Proposal> ProposeText(const ProposalPicture &picture, const LineReader &read);

// Works the proposal out on a thread of its own and hands it to `done` there;
// false when no thread could be started (nothing is handed then).
bool StartProposalWorker(ProposalPicture picture, LineReader read,
                         std::function<void(std::optional<Proposal>)> done);
// Whether a worker has not finished yet: a program quitting then ends at once
// rather than tear the engines down under it.
bool ProposalInFlight();

// Lines (0-based) of `text` the eye should go to first: those the picture's row
// cannot be cut into (more or fewer glyphs than it shows), and rows still
// holding what an unread row was proposed as. Nothing to mark when the text's
// rows do not match the picture's at all; the status line says so.
std::vector<int> RowsToCheck(const imaging::InkMask &ink, const std::string &text,
                             const std::optional<Proposal> &proposal);

}  // namespace qm::quillmark

// Labelling a whole view by its text: the rows the author typed, the cut they
// guide, the author's mending of that cut, and the samples it gives. Shared
// by the trainer's labelling window and `quillmark-cli label`.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "imaging/ink_mask.h"
#include "imaging/picture_model.h"
#include "imaging/text_cut.h"
#include "trainer/kept_rows.h"
#include "trainer/sample_library.h"

namespace qm::quillmark {

class TextLabelling {
public:
    enum class State {
        kNoPicture,  // the view has no binarised picture, or the range holds none of it
        kNoText,     // no row typed yet
        kTextError,  // the text is not readable (not UTF-8, control characters)
        kCutError,   // a row could not be cut into its characters
        kCut,        // every row cut
    };

    // Cuts the view's binarised picture inside `range` (view pixels, right and
    // bottom exclusive; all-zero: the whole view) by `text`: UTF-8, one line
    // per text row, top to bottom. A row mended by hand keeps its mending as
    // long as its text, its place and the picture stay the same, even across
    // cuts that failed meanwhile (a row half typed).
    void Cut(const imaging::PictureModel &view, imaging::ViewRect range, const std::string &text);

    State GetState() const { return m_state; }
    bool IsCut() const { return m_state == State::kCut; }
    // Why there is no cut, in English, naming the row and its text.
    const std::string &Error() const { return m_error; }

    struct Row {
        imaging::CutRow cut;
        std::string text;  // as typed
        bool mended = false;
    };
    const std::vector<Row> &Rows() const { return m_rows; }

    // Every glyph in reading order (rows top to bottom, each left to right):
    // the order the indices below count in.
    std::vector<imaging::LabelledBox> Glyphs() const;
    size_t GlyphCount() const;
    const imaging::CutGlyph *Glyph(size_t index) const;

    // Mending. Each returns false and changes nothing where it cannot be done.
    // The glyph and the next one of its row as one; their labels joined.
    bool CanMergeWithRight(size_t index) const;
    bool MergeWithRight(size_t index);
    // The glyph parted before view column `column`. A label of several
    // characters (two glyphs merged) gives its first to the left part and the
    // rest to the right one; a label of one stays left and the right part has
    // none until it is given one.
    bool SplitAt(size_t index, int column);
    // A new label; an empty one leaves the glyph without label.
    bool Relabel(size_t index, const std::string &label);

    // What "添加到样本库" stores: glyph text -> label in narrow text, in
    // reading order, each glyph text once. Glyphs without label are counted,
    // not stored. Two glyphs of the same pixels with different labels make a
    // conflict: then nothing may be stored. Only when the labels are
    // characters many faces draw alike ("I", "l", "|"; "O", "0") is that
    // drawing left out and the rest stored: a small sans face gives "I" and
    // "l" one drawing, and either label would teach the other wrong.
    struct Conflict {
        int firstRow = 0;  // 1-based
        std::string firstLabel;
        int secondRow = 0;
        std::string secondLabel;
    };
    struct Samples {
        std::vector<trainer::SampleRow> rows;
        trainer::SamplePlaces places;  // where each sat in its text row
        int unlabelled = 0;
        std::optional<Conflict> conflict;  // the first one in reading order
        std::vector<Conflict> leftOut;     // look-alikes, in reading order
    };
    Samples SamplesToAdd() const;

    // The picture of every row whose glyphs spell its text, grey from `view`
    // (the view that was cut), dark on light, with its text: what a line
    // training learns from. Other rows' ink is kept out of the margins.
    std::vector<trainer::KeptRow> RowPictures(const imaging::PictureModel &view) const;

    // The status line of the labelling window, UTF-8: the cut's size, or why
    // there is none ("第 3 行：…").
    std::string Status() const;

private:
    struct Place {
        size_t row = 0;
        size_t glyph = 0;
    };
    std::optional<Place> PlaceOf(size_t index) const;
    void Mended(size_t row);

    State m_state = State::kNoPicture;
    std::string m_error;
    int m_errorRow = 0;
    std::string m_errorWhat;
    std::string m_errorText;
    std::optional<imaging::InkMask> m_ink;
    std::vector<Row> m_rows;
    // Rows mended by hand on the current ink, kept while the cut fails.
    std::vector<Row> m_mended;
};

// The status line after an add, UTF-8.
std::string AddedStatus(const trainer::SampleLibrary::BatchResult &result, int unlabelled,
                        int leftOut);

}  // namespace qm::quillmark

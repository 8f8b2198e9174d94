// The cut guided by the text: the author types what the picture says, one
// line per text row, and each row is cut into exactly its characters' glyphs.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "imaging/glyph_box.h"
#include "imaging/ink_mask.h"
#include "imaging/picture_model.h"
#include "imaging/row_text.h"

namespace qm::imaging {

// Where a glyph sat in its text row, in view pixels (rows inclusive), so that
// training pages can set glyphs of several rows on one baseline.
struct GlyphPlace {
    int row = 0;     // 0-based index of the text row
    int rowTop = 0;  // the row's band
    int rowBottom = 0;
    int baseline = 0;  // the row's estimated baseline: the last ink row of most glyphs
    int glyphTop = 0;  // the glyph's own ink
    int glyphBottom = 0;
};

struct CutGlyph {
    GlyphBox box;       // as the projection split makes it: outline and glyph text
    std::string label;  // the character (with its combining marks)
    GlyphPlace place;
};

struct CutRow {
    int index = 0;  // 0-based
    int top = 0;    // band, view pixels, inclusive
    int bottom = 0;
    int baseline = 0;
    std::vector<CutGlyph> glyphs;  // left to right
    // Where touching rows were parted by their pieces (OwnInkOfRows), the ink
    // that is this row's, over its band; its band then overlaps its
    // neighbours'. Null: the row is the page's ink inside its band.
    std::shared_ptr<const InkMask> ownInk;
};

struct TextCut {
    std::vector<CutRow> rows;  // top to bottom; empty on failure
    std::string error;         // empty on success
    std::string what;          // the error without the row it names, for a caller that names it
    int errorRow = 0;          // 1-based row the error is about; 0 when about the whole text

    bool Ok() const { return error.empty(); }
    // Every glyph's box in reading order.
    std::vector<GlyphBox> Boxes() const;
};

// Cuts the ink (non-zero = ink) into the glyphs of the rows, one text row per row of
// text in the picture. Boxes and places are in the coordinates the mask was
// cut from (ink.left, ink.top added). On failure no rows and an error naming
// the row, its text and what the picture shows there.
TextCut CutByText(const InkMask &ink, const std::vector<RowText> &rows);

// The same on a view's binarised picture inside `range` (view pixels, right
// and bottom exclusive; all-zero: the whole picture), with the ink side found
// as ViewInk does.
TextCut CutViewByText(const PictureModel &view, ViewRect range, const std::vector<RowText> &rows);

// Why each row of the text cannot be cut into its characters, empty where it
// can: the rows a proposed text got wrong. Nothing when the picture does not
// show as many rows as the text has.
std::optional<std::vector<std::string>> RowMisfits(const InkMask &ink,
                                                   const std::vector<RowText> &rows);

// For a dialog that lets the user mend a cut. All take view pixels and the ink
// the cut was made on (ViewInk of the same view and range), and trim and make
// glyph texts as the cut does (from the row's own ink where it has one).

// The ink the row's glyphs are made from: its own where it has one, else the page's.
const InkMask &RowInk(const InkMask &page, const CutRow &row);
// Whether the mask has ink at (x, y) in view pixels; false outside it.
bool InkAtViewPixel(const InkMask &ink, int x, int y);
// The glyph inside columns left..right (inclusive) of the row's band, or
// nothing when they hold no ink there.
std::optional<CutGlyph> GlyphInColumns(const InkMask &ink, const CutRow &row, int left, int right,
                                       std::string label);
// Two neighbouring glyphs as one; the labels joined.
std::optional<CutGlyph> MergeGlyphs(const InkMask &ink, const CutRow &row, const CutGlyph &first,
                                    const CutGlyph &second);
// A glyph parted before `column`: the left part keeps the label, the right one
// has none yet. Nothing when either part would hold no ink.
std::optional<std::pair<CutGlyph, CutGlyph>> SplitGlyph(const InkMask &ink, const CutRow &row,
                                                        const CutGlyph &glyph, int column);

}  // namespace qm::imaging

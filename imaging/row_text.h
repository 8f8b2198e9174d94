// The text a script author types for a picture: one line per text row, top to
// bottom, read into the characters each row's glyphs must show.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace qm::imaging {

// One glyph of a text row.
struct RowGlyph {
    // The label the sample library stores: the character in UTF-8 together with
    // the combining marks and variation selectors written after it, since those
    // draw into the same glyph.
    std::string label;
    char32_t codePoint = 0;  // the character the label starts with
    int spacesBefore = 0;    // spaces between it and the glyph before (0 for the first)
};

struct RowText {
    int line = 0;      // 1-based line of the text the row came from
    std::string text;  // that line without its line end, as typed
    std::vector<RowGlyph> glyphs;
};

struct RowTextParse {
    std::vector<RowText> rows;  // empty on failure
    std::string error;          // empty on success; names the line otherwise
    bool Ok() const { return error.empty(); }
};

// Reads UTF-8 text into rows. A leading byte order mark is skipped; lines end
// at LF, CR LF or a lone CR. Lines holding nothing but spaces are no rows.
// Spaces (also tab, no-break and ideographic space) separate words and are no
// glyphs; zero-width characters are dropped. Refused: bytes that are not UTF-8,
// control characters, and a combining mark with no character before it.
RowTextParse ParseRowText(std::string_view text);

// The row's labels in order, without the spaces: what the cut must find.
std::string RowLabels(const RowText &row);

// Whether a character draws into the glyph before it rather than standing alone.
bool IsCombiningMark(char32_t c);

// Whether a character stands full width in East Asian text (ideographs, kana,
// hangul, full-width forms): a hint of its width before the page shows it.
bool IsWideCharacter(char32_t c);

}  // namespace qm::imaging

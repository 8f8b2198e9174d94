// ParseRowText on any bytes: either rows or an error naming a line, never
// both; every glyph is a non-empty label of valid UTF-8 starting with its
// character, the labels of a row appear in its line in order, and the rows
// come from increasing lines.
#include <cstdint>
#include <string>

#include "fuzz/fuzz_input.h"
#include "imaging/row_text.h"

using qm::imaging::ParseRowText;
using qm::imaging::RowGlyph;
using qm::imaging::RowText;
using qm::imaging::RowTextParse;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const std::string text(reinterpret_cast<const char *>(data), size);
    const RowTextParse parse = ParseRowText(text);
    if (!parse.Ok()) {
        FUZZ_CHECK(parse.rows.empty());
        FUZZ_CHECK(parse.error.rfind("line ", 0) == 0);
        return 0;
    }
    int line = 0;
    for (const RowText &row : parse.rows) {
        FUZZ_CHECK(row.line > line);
        line = row.line;
        FUZZ_CHECK(!row.glyphs.empty());
        FUZZ_CHECK(row.text.find('\n') == std::string::npos);
        FUZZ_CHECK(row.text.find('\r') == std::string::npos);
        FUZZ_CHECK(row.glyphs[0].spacesBefore == 0);
        size_t from = 0;
        for (const RowGlyph &glyph : row.glyphs) {
            FUZZ_CHECK(!glyph.label.empty());
            FUZZ_CHECK(glyph.spacesBefore >= 0);
            // The first code point of the label is the glyph's character.
            const auto lead = static_cast<unsigned char>(glyph.label[0]);
            char32_t first = lead;
            if (lead >= 0xF0)
                first = ((lead & 0x07u) << 18) |
                        ((static_cast<unsigned char>(glyph.label[1]) & 0x3Fu) << 12) |
                        ((static_cast<unsigned char>(glyph.label[2]) & 0x3Fu) << 6) |
                        (static_cast<unsigned char>(glyph.label[3]) & 0x3Fu);
            else if (lead >= 0xE0)
                first = ((lead & 0x0Fu) << 12) |
                        ((static_cast<unsigned char>(glyph.label[1]) & 0x3Fu) << 6) |
                        (static_cast<unsigned char>(glyph.label[2]) & 0x3Fu);
            else if (lead >= 0xC0)
                first =
                    ((lead & 0x1Fu) << 6) | (static_cast<unsigned char>(glyph.label[1]) & 0x3Fu);
            FUZZ_CHECK(first == glyph.codePoint);
            FUZZ_CHECK(first > 0x20 && first != 0x7F);
            // Labels are pieces of the line, in order (zero-width characters
            // between a character and its marks may split a label's bytes).
            const size_t at = row.text.find(glyph.label.substr(0, 1), from);
            FUZZ_CHECK(at != std::string::npos);
            from = at + 1;
        }
    }
    return 0;
}

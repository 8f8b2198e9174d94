// The cut guided by the text on random masks and texts: either an error and
// no rows, or exactly one glyph per character, each box tight around ink in
// its row band, glyphs of a row left to right without overlap, and each glyph
// text reading back as its pixels.
#include <cstdint>
#include <vector>

#include "fuzz/fuzz_input.h"
#include "fuzz/mask_checks.h"
#include "imaging/text_cut.h"

using namespace qm::imaging;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    FuzzInput input(data, size);
    const int width = 1 + input.Below(64);
    const size_t textLength = input.Byte();
    std::string text;
    for (size_t i = 0; i < textLength && input.RestSize() > 0; ++i)
        text += static_cast<char>(input.Byte());
    const int height = static_cast<int>(input.RestSize() / static_cast<size_t>(width));
    std::vector<unsigned char> mask(static_cast<size_t>(width) * static_cast<size_t>(height));
    for (size_t i = 0; i < mask.size(); ++i) mask[i] = (input.Rest()[i] & 0x80) != 0 ? 1 : 0;
    const RowTextParse parse = ParseRowText(text);
    if (!parse.Ok()) return 0;

    InkMask ink;
    ink.width = width;
    ink.height = height;
    ink.bytes = mask;
    const TextCut cut = CutByText(ink, parse.rows);
    if (!cut.Ok()) {
        FUZZ_CHECK(cut.rows.empty());
        return 0;
    }
    FUZZ_CHECK(cut.rows.size() == parse.rows.size());
    int previousBottom = -1;
    for (size_t r = 0; r < cut.rows.size(); ++r) {
        const CutRow &row = cut.rows[r];
        FUZZ_CHECK(row.top > previousBottom && row.top <= row.bottom);
        previousBottom = row.bottom;
        FUZZ_CHECK(row.glyphs.size() == parse.rows[r].glyphs.size());
        int previousRight = -1;
        for (size_t k = 0; k < row.glyphs.size(); ++k) {
            const CutGlyph &glyph = row.glyphs[k];
            const GlyphExtent e = glyph.box.Extent();
            FUZZ_CHECK(glyph.label == parse.rows[r].glyphs[k].label);
            FUZZ_CHECK(e.left > previousRight);
            previousRight = e.right;
            FUZZ_CHECK(e.top >= row.top && e.bottom <= row.bottom);
            FUZZ_CHECK(glyph.place.glyphTop == e.top && glyph.place.glyphBottom == e.bottom);
            CheckTightExtent(mask.data(), width, height, e);
            CheckBoxReadsBack(mask.data(), width, e, glyph.box);
        }
    }
    return 0;
}

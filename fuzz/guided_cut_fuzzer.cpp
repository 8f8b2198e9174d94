// The cut guided by the text on random masks and texts: either an error and
// no rows, or exactly one glyph per character, each box tight around ink in
// its row band, glyphs of a row left to right without overlap, and each glyph
// text reading back as its pixels; of the row's own ink where touching rows
// were parted by their pieces (such rows overlap, each starting below the
// one before).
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
    int previousTop = -1;
    int previousBottom = -1;
    std::vector<unsigned char> own;
    for (size_t r = 0; r < cut.rows.size(); ++r) {
        const CutRow &row = cut.rows[r];
        FUZZ_CHECK(row.top <= row.bottom);
        FUZZ_CHECK(row.ownInk ? row.top > previousTop : row.top > previousBottom);
        previousTop = row.top;
        previousBottom = row.bottom;
        const unsigned char *rowMask = mask.data();
        if (row.ownInk) {
            // The row's own ink, within the page's, over the row's lines.
            const InkMask &o = *row.ownInk;
            FUZZ_CHECK(o.left == 0 && o.top == row.top && o.width == width &&
                       o.top + o.height - 1 == row.bottom);
            own.assign(mask.size(), 0);
            for (int y = 0; y < o.height; ++y)
                for (int x = 0; x < width; ++x) {
                    const size_t at = static_cast<size_t>(o.top + y) * width + x;
                    if (o.At(x, y) == 0) continue;
                    FUZZ_CHECK(mask[at] != 0);
                    own[at] = 1;
                }
            rowMask = own.data();
        }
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
            CheckTightExtent(rowMask, width, height, e);
            CheckBoxReadsBack(rowMask, width, e, glyph.box);
        }
    }
    return 0;
}

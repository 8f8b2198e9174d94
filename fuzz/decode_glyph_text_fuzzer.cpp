// DecodeGlyphText on any text: a decoded glyph is well formed, holds exactly
// the ink its text claims, ends on a row with ink, and survives being written
// back with MakeGlyphText and read again. Its preview has the right size.
#include <cstdint>
#include <numeric>
#include <string>

#include "fuzz/fuzz_input.h"
#include "imaging/glyph_text.h"
#include "trainer/sample_library.h"

using namespace qm::imaging;
using namespace qm::trainer;

namespace {

int InkField(const std::string &text) {
    // The third "."-piece of the field before the width.
    const size_t widthStart = text.rfind('$');
    const size_t countsStart = text.rfind('$', widthStart - 1);
    const std::string counts = text.substr(countsStart + 1, widthStart - countsStart - 1);
    return LeadingInt(counts.substr(counts.rfind('.') + 1));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const std::string text(reinterpret_cast<const char *>(data), size);
    const std::optional<GlyphMatrix> glyph = DecodeGlyphText(text);
    if (!glyph) return 0;

    FUZZ_CHECK(glyph->width > 0 && glyph->height > 0);
    FUZZ_CHECK(glyph->pixels.size() == static_cast<size_t>(glyph->width) * glyph->height);
    long long ink = 0;
    for (unsigned char p : glyph->pixels) {
        FUZZ_CHECK(p == 0 || p == 1);
        ink += p;
    }
    FUZZ_CHECK(ink == InkField(text));
    bool lastRowInk = false;
    for (int c = 0; c < glyph->width; ++c)
        lastRowInk = lastRowInk || glyph->At(glyph->height - 1, c);
    FUZZ_CHECK(lastRowInk);

    const std::string again = MakeGlyphText(glyph->pixels.data(), glyph->width, 0, 0,
                                            glyph->width - 1, glyph->height - 1);
    const std::optional<GlyphMatrix> reread = DecodeGlyphText(again);
    FUZZ_CHECK(reread.has_value());
    FUZZ_CHECK(reread->width == glyph->width && reread->height == glyph->height);
    FUZZ_CHECK(reread->pixels == glyph->pixels);

    if (static_cast<long long>(glyph->width) * glyph->height <= 4096) {
        const std::optional<PreviewPixels> preview = GlyphPreviewPixels(text);
        FUZZ_CHECK(preview.has_value());
        FUZZ_CHECK(preview->width == 5 * glyph->width && preview->height == 5 * glyph->height);
        FUZZ_CHECK(preview->bytes.size() ==
                   static_cast<size_t>(preview->width) * static_cast<size_t>(preview->height) * 4);
    }
    return 0;
}

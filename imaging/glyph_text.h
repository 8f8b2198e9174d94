// The glyph text: a glyph's pixels as "hex$1$0.0.<ink>$<width>", and its reader.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qm::imaging {

// Limits beyond which a glyph text is refused rather than decoded: no real glyph
// comes near them, and they keep a hostile text from allocating without bound.
inline constexpr int kMaxGlyphWidth = 1 << 15;
inline constexpr long long kMaxGlyphPixels = 1LL << 24;

// Packs the inclusive extent left..right x top..bottom of a mask (non-zero =
// foreground; rowLength bytes per mask row) row by row, least significant bit
// first, into the glyph text. Empty when the extent has zero width or height.
// The extent must lie inside the mask.
std::string MakeGlyphText(const unsigned char *mask, int rowLength, int left, int top, int right,
                          int bottom);

// A decoded glyph: width x height bytes, row-major, 1 = foreground, 0 = other.
struct GlyphMatrix {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> pixels;

    unsigned char At(int row, int column) const {
        return pixels[static_cast<size_t>(row) * static_cast<size_t>(width) +
                      static_cast<size_t>(column)];
    }
};

// Reads a glyph text (an optional fifth field in front is ignored). The glyph
// ends at the row of its last foreground pixel. Nothing when the text does not
// decode: wrong field counts, width <= 0, empty or odd hex, too little ink in
// the hex, or sizes beyond the limits above.
std::optional<GlyphMatrix> DecodeGlyphText(const std::string &text);

// The integer at the start of a text as the C conversion atoi reads it
// (blanks, optional sign, digits), saturated at the int range instead of overflowing.
int LeadingInt(std::string_view text);

}  // namespace qm::imaging

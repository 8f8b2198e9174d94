/*
 * Packs a rectangle of mask pixels into a short text and rebuilds the pixels from it. The writer
 * lets the bits run on from row to row without padding, then appends the ink count and the width.
 * The height is not stored: the reader walks the bits until it has met as many foreground pixels
 * as the count says, and the row of that pixel is the last one. Empty rows at the bottom are
 * therefore lost in a round trip, while those at the top stay.
 */
#include "imaging/glyph_text.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <string_view>

namespace qm::imaging {

namespace {

const char kHexDigits[] = "0123456789abcdef";

void AppendHexByte(std::string &out, unsigned value) {
    out += kHexDigits[(value >> 4) & 0xF];
    out += kHexDigits[value & 0xF];
}

// Lower-case hex only: every other character, upper-case included, counts as 0.
unsigned HexValue(char c) {
    if (c >= '0' && c <= '9') return static_cast<unsigned>(c - '0');
    if (c >= 'a' && c <= 'f') return static_cast<unsigned>(c - 'a' + 10);
    return 0;
}

// Splits at every separator; k separators give k + 1 pieces, empty ones too.
// Stops once more than `most` pieces are found: the caller refuses those anyway.
std::vector<std::string_view> SplitAt(std::string_view text, char separator, size_t most) {
    std::vector<std::string_view> pieces;
    pieces.reserve(most + 1);
    size_t start = 0;
    for (;;) {
        const size_t found = text.find(separator, start);
        if (found == std::string_view::npos || pieces.size() > most) break;
        pieces.push_back(text.substr(start, found - start));
        start = found + 1;
    }
    // The unsplit rest goes in as one last piece, so the result holds at most `most` + 2 pieces:
    // with most = 5, a text of a thousand separators gives 7, which the caller's count check turns
    // down.
    pieces.push_back(text.substr(start));
    return pieces;
}

}  // namespace

// Without any digit the result is 0, so a caller cannot tell "0" from "abc"; DecodeGlyphText
// refuses both as width or ink.
int LeadingInt(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r'))) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    long long value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + (text[i] - '0');
        // Clamped after each digit, so any number of digits fits the long long. The limit is
        // INT_MAX + 1 rather than INT_MAX so that a minus sign can still reach INT_MIN.
        if (value > static_cast<long long>(INT_MAX) + 1)
            value = static_cast<long long>(INT_MAX) + 1;
    }
    if (negative) value = -value;
    if (value > INT_MAX) value = INT_MAX;
    return static_cast<int>(value);
}

std::string MakeGlyphText(const unsigned char *mask, int rowLength, int left, int top, int right,
                          int bottom) {
    const int w = right - left + 1;
    const int rows = bottom - top + 1;
    std::string text;
    if (rows <= 0 || w <= 0 || mask == nullptr) return text;
    const long long pixels = static_cast<long long>(w) * rows;
    text.reserve(static_cast<size_t>((pixels + 7) / 8 * 2 + 24));
    unsigned accumulator = 0;
    int k = 0;
    long long ink = 0;
    for (int y = top; y <= bottom; ++y) {
        const unsigned char *row =
            mask + static_cast<ptrdiff_t>(y) * rowLength + static_cast<ptrdiff_t>(left);
        for (int x = 0; x < w; ++x) {
            if (row[x] != 0) {
                // The first pixel of a byte goes to bit 0. The rows 101 and 010 of a glyph 3 wide
                // set bits 0, 2 and 4, which is 0x15, and the text becomes "15$1$0.0.3$3".
                accumulator |= 1u << k;
                ++ink;
            }
            if (++k == 8) {
                AppendHexByte(text, accumulator);
                accumulator = 0;
                k = 0;
            }
        }
    }
    // The unused high bits of a last, partly filled byte are 0 and are never counted as ink.
    if (k > 0) AppendHexByte(text, accumulator);
    char tail[48];
    // An extent without ink still gets a text, with count 0, but DecodeGlyphText refuses it.
    std::snprintf(tail, sizeof tail, "$1$0.0.%lld$%d", ink, w);
    text += tail;
    return text;
}

std::optional<GlyphMatrix> DecodeGlyphText(const std::string &text) {
    std::vector<std::string_view> fields = SplitAt(text, '$', 5);
    if (fields.size() != 4 && fields.size() != 5) return std::nullopt;
    // With the extra front field dropped, both forms have the hex at 0, the counts at 2 and the
    // width at 3.
    if (fields.size() == 5) fields.erase(fields.begin());
    const std::string_view hex = fields[0];
    const std::vector<std::string_view> counts = SplitAt(fields[2], '.', 3);
    const int width = LeadingInt(fields[3]);
    if (width <= 0 || hex.empty() || hex.size() % 2 != 0 || counts.size() != 3) return std::nullopt;
    const int ink = LeadingInt(counts[2]);
    if (ink <= 0 || width > kMaxGlyphWidth) return std::nullopt;
    // Each hex digit holds four pixels. Checking the limits here, before anything is sized from
    // the text, also keeps the height and the pixel count below within int.
    const long long sequenceLength = static_cast<long long>(hex.size()) * 4;
    if (sequenceLength > kMaxGlyphPixels || ink > sequenceLength) return std::nullopt;

    // Find the ink-th foreground pixel first, so the matrix is sized once.
    long long found = -1;
    int seen = 0;
    for (size_t pair = 0; pair < hex.size() && found < 0; pair += 2) {
        const unsigned byte = HexValue(hex[pair]) * 16 + HexValue(hex[pair + 1]);
        for (int bit = 0; bit < 8; ++bit) {
            if (((byte >> bit) & 1u) != 0 && ++seen == ink) {
                found = static_cast<long long>(pair / 2) * 8 + bit;
                break;
            }
        }
    }
    if (found < 0) return std::nullopt;

    GlyphMatrix glyph;
    glyph.width = width;
    // For "15$1$0.0.3$3" the third set bit is pixel 4, so the height is 4 / 3 + 1 = 2.
    glyph.height = static_cast<int>(found / width + 1);
    const long long size = static_cast<long long>(glyph.width) * glyph.height;
    glyph.pixels.assign(static_cast<size_t>(size), 0);
    // Pixels after the last counted one stay 0, whatever the hex holds.
    const size_t decoded = static_cast<size_t>(found) + 1;
    // i moves a whole byte at a time; pixel i starts at hex digit i / 4, as pixel 8 does at digit
    // 2.
    for (size_t i = 0; i < decoded; i += 8) {
        const size_t pair = i / 4;
        const unsigned byte = HexValue(hex[pair]) * 16 + HexValue(hex[pair + 1]);
        const size_t end = std::min(decoded, i + 8);
        for (size_t k = i; k < end; ++k)
            glyph.pixels[k] = static_cast<unsigned char>((byte >> (k - i)) & 1u);
    }
    return glyph;
}

}  // namespace qm::imaging

/*
 * Converts between UTF-8 and wide text by hand, independent of the locale. WideToAnsi encodes each
 * element through AppendUtf8 and AnsiToWide decodes with matching range checks, so valid text
 * survives a round trip, while a rejected element or byte becomes one replacement character.
 */
#include "base/text_convert.h"

namespace qm::base {

// Narrow text is UTF-8 here, so UTF-8 <-> ANSI is the identity and wide text
// is UTF-32 in wchar_t. Invalid sequences become U+FFFD instead of failing.

namespace {

void AppendUtf8(std::string &out, char32_t c) {
    // Surrogates and values above U+10FFFF have no valid UTF-8 form.
    if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = 0xFFFD;
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        // U+20AC takes this branch: its bits split into 2, 02 and 2C, giving E2 82 AC.
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

}  // namespace

std::string WideToAnsi(const std::wstring &text) {
    std::string out;
    out.reserve(text.size());
    for (wchar_t w : text) AppendUtf8(out, static_cast<char32_t>(w));
    return out;
}

std::wstring AnsiToWide(const std::string &text) {
    std::wstring out;
    out.reserve(text.size());
    size_t i = 0;
    const size_t n = text.size();
    while (i < n) {
        const auto lead = static_cast<unsigned char>(text[i]);
        int extra = 0;
        char32_t c = 0;
        if (lead < 0x80) {
            c = lead;
        } else if ((lead & 0xE0) == 0xC0) {
            extra = 1, c = lead & 0x1Fu;
        } else if ((lead & 0xF0) == 0xE0) {
            extra = 2, c = lead & 0x0Fu;
        } else if ((lead & 0xF8) == 0xF0) {
            extra = 3, c = lead & 0x07u;
        } else {
            out += static_cast<wchar_t>(0xFFFD);
            ++i;
            continue;
        }
        // The whole sequence must fit, which also keeps the loop from reading past the end: a lead
        // needing 2 more bytes at index 3 of a 5-byte text fails, since 3 + 2 is not below 5.
        bool valid = i + static_cast<size_t>(extra) < n;
        for (int k = 1; valid && k <= extra; ++k) {
            const auto next = static_cast<unsigned char>(text[i + static_cast<size_t>(k)]);
            if ((next & 0xC0) != 0x80) valid = false;
            c = (c << 6) | (next & 0x3Fu);
        }
        // Smallest code point for each count of extra bytes, which rejects overlong forms: C1 81
        // decodes to 0x41, below 0x80.
        static const char32_t kMinimum[4] = {0, 0x80, 0x800, 0x10000};
        if (!valid || c < kMinimum[extra] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
            out += static_cast<wchar_t>(0xFFFD);
            // Only the lead is skipped and the bytes after it are examined again, so E2 41 gives
            // one replacement character followed by `A`.
            ++i;
            continue;
        }
        out += static_cast<wchar_t>(c);
        i += static_cast<size_t>(extra) + 1;
    }
    return out;
}

std::string AnsiToUtf8(const std::string &text) {
    return text;
}

std::string Utf8ToAnsi(const std::string &text) {
    return text;
}

}  // namespace qm::base

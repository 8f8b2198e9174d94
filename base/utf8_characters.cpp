/*
 * Splits UTF-8 by reading a length from the lead byte and shortening it at the end of the text or
 * at the first byte that is no continuation. Pieces have at least one byte, so the loop advances.
 */
#include "base/utf8_characters.h"

#include <algorithm>

namespace qm::base {

size_t Utf8CharacterLength(std::string_view text, size_t at) {
    const auto lead = static_cast<unsigned char>(text[at]);
    size_t length = lead >= 0xF0 && lead <= 0xF7 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    length = std::min(length, text.size() - at);
    // E2 82 41 stops at k = 2, giving a two-byte piece and then `A`.
    for (size_t k = 1; k < length; ++k)
        if ((static_cast<unsigned char>(text[at + k]) & 0xC0) != 0x80) return k;
    return length;
}

std::vector<std::string> Utf8Characters(std::string_view text) {
    std::vector<std::string> characters;
    for (size_t i = 0; i < text.size();) {
        const size_t n = Utf8CharacterLength(text, i);
        characters.emplace_back(text.substr(i, n));
        i += n;
    }
    return characters;
}

}  // namespace qm::base

// UTF-8 text split into its characters (code points); a byte that starts no
// whole sequence stands alone, so broken text still splits.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace qm::base {

// Bytes of the character that starts at `at` (< text.size()): 1 to 4.
size_t Utf8CharacterLength(std::string_view text, size_t at);

std::vector<std::string> Utf8Characters(std::string_view text);

}  // namespace qm::base

// The one JSON string writer of the engine's results.
#pragma once

#include <string>
#include <string_view>

namespace lexicore {

// Appends text as a quoted JSON string: the quote and the backslash escaped, \n, \r and \t
// by their short escapes, other control bytes as \u00XX; every other byte as it is (the
// engine's texts are UTF-8).
void AppendJsonString(std::string &out, std::string_view text);

}  // namespace lexicore

// Text placed between the quotation marks of a Lua string literal.
#pragma once

#include <string>

namespace qm::testing {

// Escapes backslash, quotation marks and control bytes so that the literal
// holds exactly `text`; bytes from 0x80 pass unchanged (code-page text).
std::string EscapeLuaString(const std::string &text);

}  // namespace qm::testing

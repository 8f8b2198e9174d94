// Conversions between the texts shown to the user (wide), the narrow "ANSI"
// texts stored in files and passed to the engine and tools, and UTF-8.
// On POSIX the narrow text is UTF-8; a Windows build uses the system code page.
#pragma once

#include <string>

namespace qm::base {

std::string WideToAnsi(const std::wstring &text);
std::wstring AnsiToWide(const std::string &text);
std::string AnsiToUtf8(const std::string &text);
std::string Utf8ToAnsi(const std::string &text);

}  // namespace qm::base

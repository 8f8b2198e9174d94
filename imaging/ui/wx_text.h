// Conversions between the program's texts and wx strings, used by every window.
#pragma once

#include <wx/string.h>

#include <string>

#include "base/text_convert.h"

namespace qm::imaging {

// A fixed text of the program (captions, messages), written as UTF-8.
inline wxString U8(const char *utf8) {
    return wxString::FromUTF8(utf8);
}
inline wxString U8(const std::string &utf8) {
    return wxString::FromUTF8(utf8.c_str());
}

// Narrow system text (stored, passed to the engine and the tools) for display.
inline wxString Wide(const std::string &narrow) {
    return wxString(base::AnsiToWide(narrow));
}

// What a control holds as narrow system text.
inline std::string Narrow(const wxString &text) {
    return base::WideToAnsi(text.ToStdWstring());
}

}  // namespace qm::imaging

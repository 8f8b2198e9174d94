// The JSON reader and the styled writer shared by the settings and sample files.
#pragma once

#include <string>

namespace Json {
class Value;
}

namespace qm::base {

// Parses with the reader's default features (comments allowed). False on a syntax error.
bool ParseJsonText(const std::string &text, Json::Value &root);
// The same, with the reader's description of a syntax error in `error`.
bool ParseJsonText(const std::string &text, Json::Value &root, std::string &error);

// The styled text: three-space indent, " : " after a key, members in key
// order, a final line break; bytes of strings are written as they are, only
// the quote, the backslash and control characters escaped.
std::string StyledJsonText(const Json::Value &value);

}  // namespace qm::base

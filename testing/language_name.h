// File and language names of a font library path.
#pragma once

#include <string>

namespace qm::testing {

// The text after the last "\" or "/".
std::string FileNameOf(const std::string &path);

// The file name cut before its first "." unless that "." is its first
// character: a.b.traineddata -> a, .hidden -> .hidden.
std::string LanguageFromDictPath(const std::string &dictPath);

}  // namespace qm::testing

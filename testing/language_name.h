// File and language names of a font library path.
#pragma once

#include <string>

namespace qm::testing {

inline constexpr const char *kLanguageFileSuffix = ".traineddata";

// The text after the last "\" or "/".
std::string FileNameOf(const std::string &path);

// The file name without its ".traineddata" suffix, dots inside kept:
// hud.v2.traineddata -> hud.v2; a name without the suffix (or nothing but
// it) is used whole.
std::string LanguageFromDictPath(const std::string &dictPath);

// The name Tesseract looks for a language under: the language and the suffix.
std::string LanguageFileName(const std::string &language);

}  // namespace qm::testing

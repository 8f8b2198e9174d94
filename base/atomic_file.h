// Replacing a file's contents so that a failure never leaves it half written.
#pragma once

#include <string>

namespace qm::base {

// Writes `bytes` to a temporary file beside `path` (narrow path), flushes it
// to the disk and renames it over `path`. On any failure the temporary file is
// removed, `path` keeps its previous contents, and the result is false.
bool ReplaceFileContents(const std::string &path, const std::string &bytes);

}  // namespace qm::base

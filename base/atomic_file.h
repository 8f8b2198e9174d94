// Replacing a file's contents so that a failure never leaves it half written.
#pragma once

#include <functional>
#include <string>

namespace qm::base {

// Writes `bytes` to a temporary file beside `path` (narrow path), flushes it
// to the disk and renames it over `path`. On any failure the temporary file is
// removed, `path` keeps its previous contents, and the result is false.
// Temporary files of earlier saves of `path` whose writers no longer run (a
// killed program) are removed first.
bool ReplaceFileContents(const std::string &path, const std::string &bytes);

// The writer's process id when `fileName` is a temporary file that
// ReplaceFileContents names for the file `targetName`
// ("<target>.tmp<pid>-<serial>"), else 0.
unsigned long TempFileWriter(const std::string &fileName, const std::string &targetName);

// Removes the temporary files beside `path` whose writer is not this process
// and for which `running(pid)` is false.
void RemoveStaleTempFiles(const std::string &path,
                          const std::function<bool(unsigned long pid)> &running);

}  // namespace qm::base

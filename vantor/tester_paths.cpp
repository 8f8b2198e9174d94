/*
 * Derives the tester's paths by joining fixed names to a program folder that is first made
 * non-empty and separator-ended, so plain concatenation is enough.
 */
#include "vantor/tester_paths.h"

#include "base/platform_env.h"
#include "base/text_convert.h"
#include "vantor/ocr_args.h"

namespace qm::vantor {

TesterPaths TesterPathsFor(const std::string &programFolder) {
    TesterPaths paths;
    // The "." also keeps back() below valid, which an empty string would not allow.
    paths.programFolder = programFolder.empty() ? std::string(".") : programFolder;
    const char separator = static_cast<char>(base::platform::kPathSeparator);
    if (paths.programFolder.back() != separator && paths.programFolder.back() != '/')
        paths.programFolder += separator;
    paths.modelFolder = paths.programFolder + "modes";
    paths.argsFile = paths.programFolder + kArgsFileName;
    return paths;
}

TesterPaths TesterPathsForExecutable() {
    return TesterPathsFor(base::WideToAnsi(base::platform::ExecutableFolder()));
}

}  // namespace qm::vantor

/*
 * Derives the tester's model folder and argument file by plain concatenation onto a program folder
 * that is first made to end in a separator.
 */
#include "tester_paths.h"

#include "ocr_args.h"
#include "platform_env.h"
#include "text_convert.h"

TesterPaths TesterPathsFor(const std::string &programFolder) {
    TesterPaths paths;
    // An empty folder becomes ".", so that back() below has a character to read.
    paths.programFolder = programFolder.empty() ? std::string(".") : programFolder;
    const char separator = static_cast<char>(platform::kPathSeparator);
    if (paths.programFolder.back() != separator && paths.programFolder.back() != '/')
        paths.programFolder += separator;
    paths.modelFolder = paths.programFolder + "modes";
    paths.argsFile = paths.programFolder + kArgsFileName;
    return paths;
}

TesterPaths TesterPathsForExecutable() {
    return TesterPathsFor(WideToAnsi(platform::ExecutableFolder()));
}

// The tester's paths, fixed at start-up: the program folder (ending in a separator), the
// model folder and the parameter file, as narrow system text.
#pragma once

#include <string>

namespace qm::vantor {

struct TesterPaths {
    std::string programFolder;
    std::string modelFolder;  // programFolder + "modes", no trailing separator
    std::string argsFile;     // programFolder + "ocrargs"
};

// From the folder of the running executable; "./" when it cannot be found.
TesterPaths TesterPathsForExecutable();
TesterPaths TesterPathsFor(const std::string &programFolder);

}  // namespace qm::vantor

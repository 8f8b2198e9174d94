// The command line of vantor-cli:
//   vantor-cli IMAGE [--maxsidelen N] [--padding N] [--boxscore F] [--boxthresh F]
//                    [--clipratio F] [--anglevote 0|1] [--directiondetect 0|1] [--timings]
#pragma once

#include <string>
#include <vector>

#include "vantor/ocr_args.h"

namespace qm::vantor {

struct CliRequest {
    std::string image;
    OcrArgs args;          // the seven parameters; the dialog's defaults where not given
    bool timings = false;  // the engine's times and line count on standard error
};

inline constexpr const char *kCliUsage =
    "usage: vantor-cli IMAGE [--maxsidelen N] [--padding N] [--boxscore F] [--boxthresh F] "
    "[--clipratio F] [--anglevote 0|1] [--directiondetect 0|1] [--timings]\n";

// False with a message in error when the arguments (without the program name) are unusable.
bool ParseCliArgs(const std::vector<std::string> &arguments, CliRequest &request,
                  std::string &error);

}  // namespace qm::vantor

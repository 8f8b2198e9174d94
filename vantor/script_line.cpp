/*
 * Formats a run's record as one script call, with the three fractional values rounded to two
 * decimals: a boxthresh of 0.456 is written as 0.46.
 */
#include "vantor/script_line.h"

#include <cstdio>

namespace qm::vantor {

std::string FormatScriptLine(const OcrArgs &args) {
    char line[256];
    std::snprintf(line, sizeof line, "vantor(0,0,0,0,%d,%d,%.2f,%.2f,%.2f,%s,%s)", args.padding,
                  args.maxsidelen, static_cast<double>(args.boxscore),
                  static_cast<double>(args.boxthresh), static_cast<double>(args.clipratio),
                  args.anglevote ? "true" : "false", args.directiondetect ? "true" : "false");
    return line;
}

}  // namespace qm::vantor

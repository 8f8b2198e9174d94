// The script call that repeats a recognition run.
#pragma once

#include <string>

#include "vantor/ocr_args.h"

namespace qm::vantor {

// "vantor(0,0,0,0,padding,maxsidelen,boxscore,boxthresh,clipratio,anglevote,directiondetect)"
std::string FormatScriptLine(const OcrArgs &args);

}  // namespace qm::vantor

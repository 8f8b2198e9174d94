// The script call that repeats a recognition run.
#pragma once

#include <string>

#include "ocr_args.h"

// "vantor(0,0,0,0,padding,maxsidelen,boxscore,boxthresh,clipratio,anglevote,directiondetect)"
std::string FormatScriptLine(const OcrArgs &args);

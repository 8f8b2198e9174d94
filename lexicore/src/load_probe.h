// Trying a trained file before loading it for real: Tesseract ends the whole
// process (abort) on some damaged files instead of reporting an error.
#pragma once

namespace lexicore {

// True when dataFolder/language.traineddata loads for the engine mode without
// ending the process that loads it, or when that cannot be tried here.
bool LoadsWithoutAbort(const char *dataFolder, const char *language, int oem);

}  // namespace lexicore

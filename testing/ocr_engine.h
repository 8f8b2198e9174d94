// The engine calls of a recognition test, replaceable for tests.
#pragma once

#include <functional>

#include "lexicore.h"

namespace qm::testing {

struct OcrEngine {
    std::function<LcOcr *(const char *dataFolder, const char *language, int psm, int oem)>
        createOcr;
    std::function<int(LcOcr *ocr, const char *name, const char *value)> setOcrVariable;
    std::function<char *(LcOcr *ocr, const unsigned char *mask, int left, int top, int width,
                         int height)>
        getTextExTest;
    std::function<char *(LcOcr *ocr, const unsigned char *mask, int level, int left, int top,
                         int width, int height)>
        getTextWithPosTest;
    std::function<void(void *pointerAddress)> ocFree;
    std::function<void(LcOcr *ocr)> releaseOcr;
};

// The functions of lexicore itself.
const OcrEngine &LexicoreEngine();

}  // namespace qm::testing

#include "ocr_engine.h"

const OcrEngine &LexicoreEngine() {
    static const OcrEngine engine{::createOcr,          ::setOcrVariable, ::getTextExTest,
                                  ::getTextWithPosTest, ::ocFree,         ::releaseOcr};
    return engine;
}

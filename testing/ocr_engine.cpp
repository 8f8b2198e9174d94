#include "testing/ocr_engine.h"

namespace qm::testing {

// Gathers the engine's C functions in one table, built on the first call and shared by all
// callers.
const OcrEngine &LexicoreEngine() {
    static const OcrEngine engine{::createOcr,          ::setOcrVariable, ::getTextExTest,
                                  ::getTextWithPosTest, ::ocFree,         ::releaseOcr};
    return engine;
}

}  // namespace qm::testing

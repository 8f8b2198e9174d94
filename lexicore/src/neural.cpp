#include "c_boundary.h"
#include "lexicore.h"

// The neural recogniser is not built yet: no models load and nothing is recognised.
extern "C" int initocr(const char *modelFolder, int threads) {
    (void)modelFolder;
    (void)threads;
    return LC_FALSE;
}

extern "C" char *ocr(const unsigned char *pixels, int left, int top, int width, int height,
                     int stride, int flags, int padding, int maxSideLen, float boxScore,
                     float boxThresh, float clipRatio, int angleVote, int directionDetect) {
    (void)pixels, (void)left, (void)top, (void)width, (void)height, (void)stride, (void)flags;
    (void)padding, (void)maxSideLen, (void)boxScore, (void)boxThresh, (void)clipRatio;
    (void)angleVote, (void)directionDetect;
    return nullptr;
}

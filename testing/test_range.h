// The test range: canvas pixels of the image view, all 0 = the whole view.
#pragma once

#include <cstdint>

struct TestRange {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;

    bool IsZero() const { return left == 0 && top == 0 && right == 0 && bottom == 0; }
};

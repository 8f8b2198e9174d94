// The binarisation methods of the method list and their threshold-type codes.
#pragma once

namespace qm::imaging {

inline constexpr int kThreshTypeCount = 8;
inline constexpr int kDefaultThreshIndex = 6;  // THRESH_OTSU

// Threshold-type code per list index: the OpenCV codes, THRESH_MASK being 7.
inline constexpr int kThreshTypes[kThreshTypeCount] = {0, 1, 2, 3, 4, 7, 8, 16};
inline constexpr const char *kThreshTypeNames[kThreshTypeCount] = {
    "THRESH_BINARY",     "THRESH_BINARY_INV", "THRESH_TRUNC", "THRESH_TOZERO",
    "THRESH_TOZERO_INV", "THRESH_MASK",       "THRESH_OTSU",  "THRESH_TRIANGLE"};

// A stored index outside the list (-1 included) must never index the tables.
inline constexpr int ValidThreshIndex(int index) {
    return index >= 0 && index < kThreshTypeCount ? index : kDefaultThreshIndex;
}
inline constexpr int ThreshTypeForIndex(int index) {
    return kThreshTypes[ValidThreshIndex(index)];
}

}  // namespace qm::imaging

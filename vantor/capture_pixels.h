// The recognition input of the tester's view: its client area in R, G, B, unused bytes.
#pragma once

#include <cstdint>
#include <vector>

namespace qm::vantor {

// The picture (R, G, B bytes, rows of 3 x width) drawn at the top left of a black area of
// viewWidth x viewHeight, as 4 bytes per pixel (R, G, B, 0), rows of 4 x viewWidth bytes.
// A larger picture is cut off at the right and bottom.
std::vector<unsigned char> ViewPixels(const unsigned char *rgb, int width, int height,
                                      int viewWidth, int viewHeight);

}  // namespace qm::vantor

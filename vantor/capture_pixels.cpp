/*
 * Copies a 3-byte picture into the top left of a zeroed 4-byte view.
 */
#include "vantor/capture_pixels.h"

#include <algorithm>
#include <cstddef>

namespace qm::vantor {

std::vector<unsigned char> ViewPixels(const unsigned char *rgb, int width, int height,
                                      int viewWidth, int viewHeight) {
    if (viewWidth <= 0 || viewHeight <= 0) return {};
    std::vector<unsigned char> out(static_cast<size_t>(viewWidth) * viewHeight * 4, 0);
    if (rgb == nullptr) return out;
    // A 5 x 2 picture in a 3 x 4 view gives w = 3 and h = 2; the view's lower two rows stay black.
    const int w = std::min(std::max(width, 0), viewWidth);
    const int h = std::min(std::max(height, 0), viewHeight);
    for (int y = 0; y < h; ++y) {
        // Steps by the full picture width, not the cut `w`, or the rows would shear.
        const unsigned char *in = rgb + static_cast<size_t>(y) * width * 3;
        unsigned char *row = out.data() + static_cast<size_t>(y) * viewWidth * 4;
        for (int x = 0; x < w; ++x) {
            row[4 * x] = in[3 * x];
            row[4 * x + 1] = in[3 * x + 1];
            row[4 * x + 2] = in[3 * x + 2];
        }
    }
    return out;
}

}  // namespace qm::vantor

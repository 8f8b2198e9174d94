// Reading PNG and BMP picture files into the 32-bit pixels the view takes.
#pragma once

#include <string>
#include <vector>

namespace qm::imaging {

struct PicturePixels {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> bgrx;  // 4 bytes per pixel: blue, green, red, 0xFF; top-down
    int Stride() const { return width * 4; }
};

// Loads a picture file (narrow path). False when it cannot be read or decoded.
bool LoadPictureFile(const std::string &path, PicturePixels &out);

}  // namespace qm::imaging

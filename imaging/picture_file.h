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

// One byte per pixel, rows top-down, no padding.
struct GreyPicture {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> bytes;
    unsigned char At(int x, int y) const {
        return bytes[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)];
    }
};

// A grey picture as a PNG file, and back (any picture file, made grey).
bool SaveGreyPng(const std::string &path, const GreyPicture &picture);
bool LoadGreyPicture(const std::string &path, GreyPicture &out);

}  // namespace qm::imaging

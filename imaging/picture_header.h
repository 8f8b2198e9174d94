// Picture size read from a PNG or BMP file's header, without decoding it,
// so an absurdly large picture can be refused before any pixel is allocated.
#pragma once

#include <string>

namespace qm::imaging {

// Pictures beyond this many pixels are not loaded (a decode would need
// several hundred megabytes for a view that shows a few hundred kilobytes).
inline constexpr long long kMaxPicturePixels = 50LL * 1000 * 1000;

// Width and height from the header of a PNG or BMP file (narrow path).
// False when the file cannot be read or is neither.
bool PictureDimensions(const std::string &path, int &width, int &height);

// Whether a picture of this size may be decoded.
inline bool PictureSizeAcceptable(int width, int height) {
    return width > 0 && height > 0 &&
           static_cast<long long>(width) * static_cast<long long>(height) <= kMaxPicturePixels;
}

}  // namespace qm::imaging

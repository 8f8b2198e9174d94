// Small masks and pictures for the glyph tests.
#pragma once

#include <string>
#include <vector>

#include "imaging/picture_model.h"

using namespace qm::imaging;

// A mask from rows of text: 'X' foreground, anything else background.
struct TextMask {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> bytes;

    explicit TextMask(const std::vector<std::string> &rows) {
        height = static_cast<int>(rows.size());
        width = height > 0 ? static_cast<int>(rows[0].size()) : 0;
        for (const std::string &row : rows)
            for (char c : row) bytes.push_back(c == 'X' ? 1 : 0);
    }
};

// 4-byte pixels (blue, green, red, unused): white where the mask is set, black elsewhere.
inline std::vector<unsigned char> PictureOfMask(const TextMask &mask) {
    std::vector<unsigned char> pixels(mask.bytes.size() * 4, 0);
    for (size_t i = 0; i < mask.bytes.size(); ++i)
        if (mask.bytes[i]) pixels[4 * i] = pixels[4 * i + 1] = pixels[4 * i + 2] = 0xFF;
    return pixels;
}

// Loads the mask as a picture into a view of its own size and binarises it
// so that its foreground becomes exactly the white of the view.
inline void LoadBinarised(PictureModel &view, const TextMask &mask) {
    const std::vector<unsigned char> pixels = PictureOfMask(mask);
    view.SetClientSize(mask.width, mask.height);
    view.SetImage(pixels.data(), mask.width, mask.height, mask.width * 4);
    view.Binarize(127, 255, 0);
}

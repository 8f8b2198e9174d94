/*
 * Reads the width and height of a PNG or BMP file from its first 26 bytes, without decoding any
 * pixels. The signature decides the format and with it the byte order, and the numbers are put
 * together byte by byte, so the machine's own order does not matter.
 */
#include "imaging/picture_header.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>

namespace qm::imaging {

namespace {

std::uint32_t BigEndian32(const unsigned char *p) {
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) |
           std::uint32_t{p[3]};
}

std::int32_t LittleEndian32(const unsigned char *p) {
    const std::uint32_t v = std::uint32_t{p[0]} | (std::uint32_t{p[1]} << 8) |
                            (std::uint32_t{p[2]} << 16) | (std::uint32_t{p[3]} << 24);
    std::int32_t s;
    // Copies the bits unchanged, so the bytes 9C FF FF FF come out as -100.
    std::memcpy(&s, &v, sizeof s);
    return s;
}

}  // namespace

bool PictureDimensions(const std::string &path, int &width, int &height) {
    std::ifstream file(path, std::ios::binary);
    // 26 bytes reach just to the end of the BMP height at 22 to 25; a shorter file is refused.
    unsigned char header[26] = {};
    if (!file.read(reinterpret_cast<char *>(header), sizeof header)) return false;
    static const unsigned char kPng[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    // The first chunk follows the 8-byte signature: 4 bytes of length, the type at 12, then width
    // and height at 16 and 20.
    if (std::memcmp(header, kPng, 8) == 0 && std::memcmp(header + 12, "IHDR", 4) == 0) {
        const std::uint32_t w = BigEndian32(header + 16);
        const std::uint32_t h = BigEndian32(header + 20);
        // Values above INT_MAX would not survive the casts to int.
        if (w == 0 || h == 0 || w > 0x7FFFFFFFu || h > 0x7FFFFFFFu) return false;
        width = static_cast<int>(w);
        height = static_cast<int>(h);
        return true;
    }
    if (header[0] == 'B' && header[1] == 'M') {
        const std::int32_t infoSize = LittleEndian32(header + 14);
        if (infoSize == 12) {  // the old core header: 16-bit sizes
            width = header[18] | (header[19] << 8);
            height = header[20] | (header[21] << 8);
        } else {
            const std::int32_t w = LittleEndian32(header + 18);
            const std::int32_t h = LittleEndian32(header + 22);
            // INT32_MIN has no positive counterpart in 32 bits, so abs would overflow on it.
            if (w == INT32_MIN || h == INT32_MIN) return false;
            width = std::abs(w);
            height = std::abs(h);  // negative: rows top-down
        }
        return width > 0 && height > 0;
    }
    return false;
}

}  // namespace qm::imaging

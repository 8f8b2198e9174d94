/*
 * Copies an 8-bit picture, packed at width bytes per row, into a Leptonica image and writes it as
 * TIFF, returning LC_TRUE only when the write succeeded.
 */
#include <leptonica/allheaders.h>

#include <cstring>

#include "c_boundary.h"
#include "lexicore.h"

// Leptonica writes the TIFF that Tesseract's own reader expects for box training.
extern "C" int saveMat(const char *path, const unsigned char *pixels, int width, int height) {
    return lexicore::Guard<int>(LC_FALSE, [&]() -> int {
        if (path == nullptr || *path == '\0' || pixels == nullptr || width <= 0 || height <= 0)
            return LC_FALSE;
        PIX *pix = pixCreate(width, height, 8);
        if (pix == nullptr) return LC_FALSE;
        for (int y = 0; y < height; ++y) {
            l_uint32 *line = pixGetData(pix) + static_cast<size_t>(y) * pixGetWpl(pix);
            const unsigned char *row = pixels + static_cast<size_t>(y) * width;
            // Leptonica packs pixels into 32-bit words, so SET_DATA_BYTE finds the right byte for
            // the machine's byte order; a plain row copy would scramble them on little-endian
            // machines.
            for (int x = 0; x < width; ++x) SET_DATA_BYTE(line, x, row[x]);
        }
        const bool written = pixWrite(path, pix, IFF_TIFF) == 0;
        pixDestroy(&pix);
        return written ? LC_TRUE : LC_FALSE;
    });
}

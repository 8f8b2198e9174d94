// Small fixtures shared by the engine tests.
#pragma once

#include <memory>
#include <vector>

#include "lexicore.h"

// Frees an engine buffer when the test leaves scope.
template <typename T>
struct EngineBuffer {
    T *data = nullptr;
    ~EngineBuffer() { ocFree(&data); }
};

struct MatrixDeleter {
    void operator()(LcMatrix *m) const { delMat(m); }
};
using MatrixPtr = std::unique_ptr<LcMatrix, MatrixDeleter>;

struct OcrDeleter {
    void operator()(LcOcr *o) const { releaseOcr(o); }
};
using OcrPtr = std::unique_ptr<LcOcr, OcrDeleter>;

// A mask from text rows: '#' = 0xFF, anything else = 0.
inline std::vector<unsigned char> MaskFromRows(const std::vector<const char *> &rows, int &width,
                                               int &height) {
    height = static_cast<int>(rows.size());
    width = 0;
    for (const char *r : rows)
        width = std::max(width, static_cast<int>(std::char_traits<char>::length(r)));
    std::vector<unsigned char> mask(static_cast<size_t>(width) * height, 0);
    for (int y = 0; y < height; ++y)
        for (int x = 0; rows[y][x] != 0; ++x)
            if (rows[y][x] == '#') mask[static_cast<size_t>(y) * width + x] = 0xFF;
    return mask;
}

#include "imaging/ink_mask.h"

#include <algorithm>

namespace qm::imaging {

bool InkIsSet(const unsigned char *mask, int width, int height, int rowLength) {
    if (mask == nullptr || width <= 0 || height <= 0) return true;
    std::vector<int> columnSet(static_cast<size_t>(width), 0);
    long long set = 0;
    int rowsWithoutSet = 0;
    int rowsWithoutClear = 0;
    for (int y = 0; y < height; ++y) {
        const unsigned char *row = mask + static_cast<ptrdiff_t>(y) * rowLength;
        int count = 0;
        for (int x = 0; x < width; ++x) {
            const int on = row[x] != 0;
            count += on;
            columnSet[static_cast<size_t>(x)] += on;
        }
        set += count;
        rowsWithoutSet += count == 0;
        rowsWithoutClear += count == width;
    }
    const long long clear = static_cast<long long>(width) * height - set;
    // A picture of one colour has no ink: make the empty side ink.
    if (set == 0) return true;
    if (clear == 0) return false;
    int columnsWithoutSet = 0;
    int columnsWithoutClear = 0;
    for (int count : columnSet) {
        columnsWithoutSet += count == 0;
        columnsWithoutClear += count == height;
    }
    const int emptyIfSet = rowsWithoutSet + columnsWithoutSet;
    const int emptyIfClear = rowsWithoutClear + columnsWithoutClear;
    if (emptyIfSet != emptyIfClear) return emptyIfSet > emptyIfClear;
    return set <= clear;
}

InkMask InkOf(const unsigned char *mask, int width, int height, int rowLength, bool inkIsSet) {
    InkMask ink;
    if (mask == nullptr || width <= 0 || height <= 0) return ink;
    ink.width = width;
    ink.height = height;
    ink.bytes.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
    const unsigned char setValue = inkIsSet ? 1 : 0;
    for (int y = 0; y < height; ++y) {
        const unsigned char *src = mask + static_cast<ptrdiff_t>(y) * rowLength;
        unsigned char *dst = ink.bytes.data() + static_cast<size_t>(y) * static_cast<size_t>(width);
        for (int x = 0; x < width; ++x)
            dst[x] = src[x] != 0 ? setValue : static_cast<unsigned char>(1 - setValue);
    }
    return ink;
}

std::optional<InkMask> ViewInk(const PictureModel &view, ViewRect range) {
    if (!view.HasBinarised()) return std::nullopt;
    const int pictureWidth = std::min(view.SourceWidth(), view.ImageWidth());
    const int pictureHeight = std::min(view.SourceHeight(), view.ImageHeight());
    if (range.IsZero()) range = {0, 0, pictureWidth, pictureHeight};
    range.left = std::clamp(range.left, 0, pictureWidth);
    range.right = std::clamp(range.right, 0, pictureWidth);
    range.top = std::clamp(range.top, 0, pictureHeight);
    range.bottom = std::clamp(range.bottom, 0, pictureHeight);
    if (range.Width() <= 0 || range.Height() <= 0) return std::nullopt;
    std::optional<std::vector<unsigned char>> mask = view.ExtractMask(range);
    if (!mask) return std::nullopt;
    InkMask ink;
    ink.left = range.left;
    ink.top = range.top;
    ink.width = range.Width();
    ink.height = range.Height();
    // The mask is 0xFF or 0 already: keep it, turned over when the clear side is ink.
    const bool set = InkIsSet(mask->data(), ink.width, ink.height, ink.width);
    ink.bytes = std::move(*mask);
    if (!set)
        for (unsigned char &b : ink.bytes) b = b != 0 ? 0 : 1;
    return ink;
}

}  // namespace qm::imaging

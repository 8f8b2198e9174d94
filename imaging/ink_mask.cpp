/*
 * Finds out which side of a two-coloured picture is ink and produces masks with ink as 1 and
 * background as 0. InkIsSet and ViewInk both feed rows of 0/1 flags to CountRow and leave the
 * verdict to DecideInkIsSet, so equal pixels get equal answers. InkOf only applies a side chosen
 * beforehand, whereas ViewInk clips, reads, decides and inverts in one call.
 */
#include "imaging/ink_mask.h"

#include <algorithm>
#include <new>

namespace qm::imaging {

namespace {

// What the decision needs of a mask: set pixels per column, rows without a
// set or without a clear pixel, and all set pixels.
struct SideCounts {
    // Must be sized to the row width before the first CountRow, which writes through a raw pointer
    // without a check.
    std::vector<int> columnSet;
    int rowsWithoutSet = 0;
    int rowsWithoutClear = 0;
    long long set = 0;
};

// One set column in a mask 5 wide and 3 high leaves 4 columns empty if set is ink, but only 1 if
// clear is ink, so set wins by 4 to 1.
bool DecideInkIsSet(const SideCounts &counts, int width, int height) {
    const long long clear = static_cast<long long>(width) * height - counts.set;
    // A picture of one colour has no ink: make the empty side ink.
    if (counts.set == 0) return true;
    // Everything is set, so the clear side, which has no pixels, becomes the ink.
    if (clear == 0) return false;
    int columnsWithoutSet = 0;
    int columnsWithoutClear = 0;
    for (int count : counts.columnSet) {
        columnsWithoutSet += count == 0;
        columnsWithoutClear += count == height;
    }
    const int emptyIfSet = counts.rowsWithoutSet + columnsWithoutSet;
    const int emptyIfClear = counts.rowsWithoutClear + columnsWithoutClear;
    if (emptyIfSet != emptyIfClear) return emptyIfSet > emptyIfClear;
    return counts.set <= clear;
}

// Adds one row of set flags (0 or 1) to the counts.
void CountRow(const unsigned char *flags, int width, SideCounts &counts) {
    int count = 0;
    int *columns = counts.columnSet.data();
    for (int x = 0; x < width; ++x) {
        // The flags are summed, so they must be exactly 0 or 1; a raw 0xFF would count as 255
        // pixels.
        count += flags[x];
        columns[x] += flags[x];
    }
    counts.set += count;
    counts.rowsWithoutSet += count == 0;
    counts.rowsWithoutClear += count == width;
}

}  // namespace

bool InkIsSet(const unsigned char *mask, int width, int height, int rowLength) {
    if (mask == nullptr || width <= 0 || height <= 0) return true;
    SideCounts counts;
    counts.columnSet.assign(static_cast<size_t>(width), 0);
    std::vector<unsigned char> flags(static_cast<size_t>(width));
    for (int y = 0; y < height; ++y) {
        const unsigned char *row = mask + static_cast<ptrdiff_t>(y) * rowLength;
        for (int x = 0; x < width; ++x) flags[static_cast<size_t>(x)] = row[x] != 0;
        CountRow(flags.data(), width, counts);
    }
    return DecideInkIsSet(counts, width, height);
}

// A null or empty mask gives an InkMask of size 0. Otherwise left and top stay 0, so positions are
// relative to the mask passed in.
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
    // The all-zero range has to be replaced before the clipping, or it would be taken for an empty
    // one.
    if (range.IsZero()) range = {0, 0, pictureWidth, pictureHeight};
    // On a picture 640 wide, left -5 and right 700 become 0 and 640. A range wholly outside
    // collapses to width 0 and is refused below.
    range.left = std::clamp(range.left, 0, pictureWidth);
    range.right = std::clamp(range.right, 0, pictureWidth);
    range.top = std::clamp(range.top, 0, pictureHeight);
    range.bottom = std::clamp(range.bottom, 0, pictureHeight);
    if (range.Width() <= 0 || range.Height() <= 0) return std::nullopt;
    InkMask ink;
    ink.left = range.left;
    ink.top = range.top;
    ink.width = range.Width();
    ink.height = range.Height();
    try {
        ink.bytes.resize(static_cast<size_t>(ink.width) * static_cast<size_t>(ink.height));
    } catch (const std::bad_alloc &) {
        return std::nullopt;
    }
    // One pass reads the white of the binarised picture (as ExtractMask does)
    // and counts it for the decision; a second turns it over if need be.
    SideCounts counts;
    counts.columnSet.assign(static_cast<size_t>(ink.width), 0);
    const std::vector<unsigned char> &pixels = view.BinarisedPixels();
    for (int y = 0; y < ink.height; ++y) {
        const unsigned char *src = pixels.data() +
                                   static_cast<size_t>(range.top + y) * view.RowLength() +
                                   static_cast<size_t>(range.left) * PictureModel::kBytesPerPixel;
        unsigned char *dst = ink.bytes.data() + static_cast<size_t>(y) * ink.width;
        // Only the first byte of each four-byte pixel is looked at, and only 0xFF counts as set.
        // The comparison yields the 0 or 1 that CountRow and the inversion below rely on.
        for (int x = 0; x < ink.width; ++x) dst[x] = src[4 * x] == 0xFF;
        CountRow(dst, ink.width, counts);
    }
    if (!DecideInkIsSet(counts, ink.width, ink.height))
        for (unsigned char &b : ink.bytes) b ^= 1;
    return ink;
}

}  // namespace qm::imaging

/*
 * Turns a foreground mask into glyph boxes and gives them to the view. One way counts foreground
 * along rows and columns and cuts at the gaps; the other takes its regions from findRect. Both
 * produce inclusive extents that BoxesForExtents turns into boxes with glyph text. The view's
 * boxes are replaced in one call after the new list is complete, so an early return leaves the old
 * ones in place.
 */
#include "imaging/glyph_segmentation.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>

#include "imaging/glyph_text.h"
#include "imaging/picture_model.h"
#include "lexicore.h"

namespace qm::imaging {

// Appends the stretches of non-zero counts, first and last inclusive, bridging fewer than gap
// zeros. Counts 0 2 1 0 3 0 0 give 1-4 at gap 2, but 1-2 and 4-4 at gap 1. The vector is not
// cleared, so callers that reuse one must do it.
void FindRuns(const int *counts, int n, int gap, std::vector<LineRun> &runs) {
    if (gap < 1) gap = 1;
    bool open = false;
    LineRun run;
    int empty = 0;
    for (int i = 0; i < n; ++i) {
        if (counts[i] > 0) {
            if (!open) {
                open = true;
                run.first = i;
            }
            run.last = i;
            empty = 0;
            // No later zero can close a run that reaches the last index.
            if (i == n - 1) runs.push_back(run);
        } else if (open) {
            if (++empty >= gap) {
                runs.push_back(run);
                open = false;
                empty = 0;
            } else if (i == n - 1) {
                // The input ends in fewer zeros than gap; run.last still names the last non-zero
                // index, so those zeros stay out of the run.
                runs.push_back(run);
            }
        }
    }
}

// Extents come band by band from the top, left to right within a band, and top to bottom within a
// column stretch. A null or empty mask gives none.
std::vector<GlyphExtent> ProjectionExtents(const unsigned char *mask, int width, int height,
                                           int rowGap, int colGap) {
    std::vector<GlyphExtent> extents;
    if (mask == nullptr || width <= 0 || height <= 0) return extents;
    const size_t stride = static_cast<size_t>(width);
    std::vector<int> rowCounts(static_cast<size_t>(height));
    std::vector<int> columnCounts(stride);
    std::vector<LineRun> bands;
    std::vector<LineRun> stretches;
    std::vector<LineRun> fits;

    // Pass 1: text lines.
    for (int y = 0; y < height; ++y) {
        const unsigned char *row = mask + static_cast<size_t>(y) * stride;
        int count = 0;
        // Counts any non-zero byte as one, so masks of 1 and of 0xFF split alike.
        for (int x = 0; x < width; ++x) count += row[x] != 0;
        rowCounts[static_cast<size_t>(y)] = count;
    }
    FindRuns(rowCounts.data(), height, rowGap, bands);

    for (const LineRun &band : bands) {
        // Pass 2: glyph columns of the band, summed row by row for cache order.
        std::fill(columnCounts.begin(), columnCounts.end(), 0);
        for (int y = band.first; y <= band.last; ++y) {
            const unsigned char *row = mask + static_cast<size_t>(y) * stride;
            for (int x = 0; x < width; ++x) columnCounts[static_cast<size_t>(x)] += row[x] != 0;
        }
        stretches.clear();
        FindRuns(columnCounts.data(), width, colGap, stretches);

        // Pass 3: vertical fit of each column stretch.
        for (const LineRun &stretch : stretches) {
            // A band is as tall as its tallest glyph, so shorter ones are trimmed here. The same
            // pass can cut a stretch in two: at rowGap 1, a dot one blank row above its stem
            // becomes an extent of its own, even if a neighbour filled that row in pass 1.
            const int bandHeight = band.last - band.first + 1;
            for (int y = band.first; y <= band.last; ++y) {
                const unsigned char *row = mask + static_cast<size_t>(y) * stride;
                int count = 0;
                for (int x = stretch.first; x <= stretch.last; ++x) count += row[x] != 0;
                // Reuses the buffer of pass 1, whose counts are no longer needed once the bands
                // are found. Indices now start at the band's top, hence band.first is added back:
                // fit 0-2 in a band starting at row 40 means rows 40-42.
                rowCounts[static_cast<size_t>(y - band.first)] = count;
            }
            fits.clear();
            FindRuns(rowCounts.data(), bandHeight, rowGap, fits);
            for (const LineRun &fit : fits)
                extents.push_back(
                    {stretch.first, band.first + fit.first, stretch.last, band.first + fit.last});
        }
    }
    return extents;
}

// Box i belongs to extent i. The extents must lie inside the mask, and rowLength is the mask's
// step from one row to the next.
std::vector<GlyphBox> BoxesForExtents(const unsigned char *mask, int rowLength,
                                      const std::vector<GlyphExtent> &extents) {
    std::vector<GlyphBox> boxes;
    boxes.reserve(extents.size());
    for (const GlyphExtent &e : extents)
        boxes.push_back(
            BoxAroundExtent(e, MakeGlyphText(mask, rowLength, e.left, e.top, e.right, e.bottom)));
    return boxes;
}

namespace {

// Bytes 0, 1 and 2 of a pixel, as the word a 4-byte load of it gives.
uint32_t WhiteBits() {
    const unsigned char bytes[4] = {0xFF, 0xFF, 0xFF, 0x00};
    uint32_t bits = 0;
    std::memcpy(&bits, bytes, sizeof bits);
    return bits;
}

}  // namespace

// Without a binarised picture this returns 0 and keeps the boxes, whereas SplitByRegions returns
// -1. Here -1 means that memory ran out.
int SplitByProjection(PictureModel &view, int rowGap, int colGap) {
    if (!view.HasBinarised()) return 0;
    const int width = view.ImageWidth();
    const int height = view.ImageHeight();
    const std::vector<unsigned char> &pixels = view.BinarisedPixels();
    try {
        std::vector<unsigned char> mask(static_cast<size_t>(width) * static_cast<size_t>(height));
        const uint32_t whiteBits = WhiteBits();
        for (int y = 0; y < height; ++y) {
            // The two strides differ: picture rows advance by RowLength, mask rows by width.
            const unsigned char *src = pixels.data() + static_cast<size_t>(y) * view.RowLength();
            unsigned char *dst = mask.data() + static_cast<size_t>(y) * static_cast<size_t>(width);
            for (int x = 0; x < width; ++x) {
                uint32_t pixel;  // bytes 0-2 all 0xFF is white, whatever byte 3 holds
                std::memcpy(&pixel, src + static_cast<size_t>(x) * PictureModel::kBytesPerPixel,
                            sizeof pixel);
                // White is foreground; any other colour becomes 0.
                dst[x] = (pixel & whiteBits) == whiteBits;
            }
        }
        const std::vector<GlyphExtent> extents =
            ProjectionExtents(mask.data(), width, height, rowGap, colGap);
        view.ReplaceBoxes(BoxesForExtents(mask.data(), width, extents));
    } catch (const std::bad_alloc &) {
        return -1;
    }
    return 0;
}

int SplitByRegions(PictureModel &view) {
    if (!view.HasBinarised()) return -1;
    ViewRect area;
    // ExtractMask also sets area, which gives the mask's width and height.
    std::optional<std::vector<unsigned char>> mask = view.ExtractMask(area);
    if (!mask) return -1;
    const int width = area.Width();
    const int height = area.Height();
    int count = 0;
    int *records = findRect(mask->data(), width, height, &count, 0.0f);
    std::vector<GlyphExtent> extents;
    // When no region is found the extents stay empty, and the view's boxes are replaced by an
    // empty list.
    if (records != nullptr && count > 0) {
        extents.reserve(static_cast<size_t>(count));
        for (int i = 0; i < count; ++i) {
            const int *r = records + static_cast<ptrdiff_t>(i) * 4;
            // Four ints per region, in the order left, top, right, bottom.
            extents.push_back({r[0], r[1], r[2], r[3]});
        }
    }
    // The extents hold copies, so the records can go before the boxes are built; an exception
    // there would otherwise skip the release.
    ocFree(&records);
    try {
        view.ReplaceBoxes(BoxesForExtents(mask->data(), width, extents));
    } catch (const std::bad_alloc &) {
        return -1;
    }
    return 0;
}

}  // namespace qm::imaging

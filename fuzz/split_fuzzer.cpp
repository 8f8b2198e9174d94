// MakeGlyphText and the projection split on random masks: the extents
// partition the foreground, each is tight, and each box's glyph text reads
// back as its pixels. The region search's extents are read back the same way.
#include <cstdint>
#include <vector>

#include "fuzz/fuzz_input.h"
#include "fuzz/mask_checks.h"
#include "imaging/glyph_segmentation.h"
#include "lexicore.h"

using namespace qm::imaging;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    FuzzInput input(data, size);
    const int width = 1 + input.Below(64);
    const int rowGap = input.Below(6) - 1;  // 0 and -1 count as 1
    const int colGap = input.Below(6) - 1;
    const int height = static_cast<int>(input.RestSize() / static_cast<size_t>(width));
    // The view's mask holds 0xFF or 0 only.
    std::vector<unsigned char> mask(static_cast<size_t>(width) * static_cast<size_t>(height));
    for (size_t i = 0; i < mask.size(); ++i) mask[i] = (input.Rest()[i] & 0x80) != 0 ? 0xFF : 0;

    const std::vector<GlyphExtent> extents =
        ProjectionExtents(mask.data(), width, height, rowGap, colGap);
    std::vector<int> owner(mask.size(), 0);
    for (const GlyphExtent &e : extents) {
        CheckTightExtent(mask.data(), width, height, e, false);
        for (int y = e.top; y <= e.bottom; ++y)
            for (int x = e.left; x <= e.right; ++x) ++owner[static_cast<size_t>(y) * width + x];
    }
    for (size_t i = 0; i < mask.size(); ++i) FUZZ_CHECK(mask[i] == 0 || owner[i] == 1);

    const std::vector<GlyphBox> boxes = BoxesForExtents(mask.data(), width, extents);
    FUZZ_CHECK(boxes.size() == extents.size());
    for (size_t i = 0; i < boxes.size(); ++i)
        CheckBoxReadsBack(mask.data(), width, extents[i], boxes[i]);

    int count = 0;
    int *records = findRect(mask.data(), width, height, &count, 0.0f);
    std::vector<GlyphExtent> regions;
    for (int i = 0; i < count; ++i)
        regions.push_back(
            {records[4 * i], records[4 * i + 1], records[4 * i + 2], records[4 * i + 3]});
    ocFree(&records);
    const std::vector<GlyphBox> regionBoxes = BoxesForExtents(mask.data(), width, regions);
    for (size_t i = 0; i < regionBoxes.size(); ++i)
        CheckBoxReadsBack(mask.data(), width, regions[i], regionBoxes[i]);

    // Degenerate extents give no text.
    FUZZ_CHECK(MakeGlyphText(mask.data(), width, 1, 0, 0, 0).empty());
    return 0;
}

// The engine's region search on random masks: every record lies in the mask,
// is the tight extent of foreground, and every foreground pixel is covered.
#include <cstdint>
#include <vector>

#include "fuzz/fuzz_input.h"
#include "fuzz/mask_checks.h"
#include "lexicore.h"

using namespace qm::imaging;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    FuzzInput input(data, size);
    // The order of reads fixes the input format: one byte for width, one for distance, the rest
    // mask. A first byte of 9 and 98 mask bytes give 10 x 9, with 8 bytes unused.
    const int width = 1 + input.Below(96);
    // The signed byte covers -32 to 31.75 in quarter steps, so negative distances are tried too.
    const float joinDistance = static_cast<float>(static_cast<int8_t>(input.Byte())) / 4.0f;
    const int height = static_cast<int>(input.RestSize() / static_cast<size_t>(width));
    const unsigned char *mask = input.Rest();

    // Starting at -1 exposes a call that leaves the count unset.
    int count = -1;
    int *records = findRect(mask, width, height, &count, joinDistance);
    FUZZ_CHECK(count >= 0);
    FUZZ_CHECK((records == nullptr) == (count == 0));

    std::vector<bool> covered(static_cast<size_t>(width) * static_cast<size_t>(height), false);
    for (int i = 0; i < count; ++i) {
        const GlyphExtent e{records[4 * i], records[4 * i + 1], records[4 * i + 2],
                            records[4 * i + 3]};
        CheckTightExtent(mask, width, height, e);
        // Right and bottom edges are inclusive; overlapping records may mark a pixel twice.
        for (int y = e.top; y <= e.bottom; ++y)
            for (int x = e.left; x <= e.right; ++x)
                covered[static_cast<size_t>(y) * width + x] = true;
    }
    // Any nonzero byte counts as foreground.
    for (size_t i = 0; i < covered.size(); ++i) FUZZ_CHECK(mask[i] == 0 || covered[i]);
    ocFree(&records);
    FUZZ_CHECK(records == nullptr);
    return 0;
}

/*
 * Offers the ink row search to C callers, handing the rows back as one malloc'd array of top and
 * bottom pairs.
 */
#include <cstdlib>

#include "c_boundary.h"
#include "lexicore.h"
#include "paper.h"

extern "C" int *findTextRows(const unsigned char *mask, int width, int height, int *count) {
    // Zeroed ahead of the checks, so each null return leaves a count of 0.
    if (count != nullptr) *count = 0;
    return lexicore::Guard<int *>(nullptr, [&]() -> int * {
        if (mask == nullptr || count == nullptr || width <= 0 || height <= 0) return nullptr;
        const lexicore::InkRows found = lexicore::FindInkRows(mask, width, height);
        if (found.rows.empty()) return nullptr;
        int *out = static_cast<int *>(std::malloc(found.rows.size() * 2 * sizeof(int)));
        if (out == nullptr) return nullptr;
        for (size_t i = 0; i < found.rows.size(); ++i) {
            out[2 * i] = found.rows[i].top;
            // A row with top 3 and bottom 10 is handed out as 3, 9.
            out[2 * i + 1] = found.rows[i].bottom - 1;
        }
        *count = static_cast<int>(found.rows.size());
        return out;
    });
}

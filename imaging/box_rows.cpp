#include "imaging/box_rows.h"

#include <algorithm>
#include <map>
#include <numeric>

namespace qm::imaging {

std::vector<BoxRowPlace> PlacesInTextRows(const std::vector<GlyphBox> &boxes) {
    std::vector<size_t> order(boxes.size());
    std::iota(order.begin(), order.end(), size_t{0});
    std::sort(order.begin(), order.end(),
              [&](size_t a, size_t b) { return boxes[a].Extent().top < boxes[b].Extent().top; });
    std::vector<BoxRowPlace> places(boxes.size());
    size_t start = 0;
    while (start < order.size()) {
        // One text row: every box reaching into the rows gathered so far.
        int bottom = boxes[order[start]].Extent().bottom;
        size_t end = start + 1;
        while (end < order.size() && boxes[order[end]].Extent().top <= bottom)
            bottom = std::max(bottom, boxes[order[end++]].Extent().bottom);
        // The most common last ink row; the lower one on a tie, as round glyphs overshoot.
        std::map<int, int> bottoms;
        for (size_t k = start; k < end; ++k) ++bottoms[boxes[order[k]].Extent().bottom];
        int baseline = bottoms.begin()->first;
        int most = 0;
        for (const auto &entry : bottoms) {
            if (entry.second >= most) {
                most = entry.second;
                baseline = entry.first;
            }
        }
        for (size_t k = start; k < end; ++k) {
            const GlyphExtent e = boxes[order[k]].Extent();
            places[order[k]] = {e.top - baseline, e.bottom - baseline};
        }
        start = end;
    }
    return places;
}

}  // namespace qm::imaging

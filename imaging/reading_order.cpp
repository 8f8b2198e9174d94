/*
 * Sorts box indices by top edge, cuts them into lines wherever a vertical gap appears, then sorts
 * each line by left edge. Stepping to a neighbour recomputes the whole order and looks up the
 * current index in it, so nothing is cached between calls.
 */
#include "imaging/reading_order.h"

#include <algorithm>

namespace qm::imaging {

std::vector<size_t> ReadingOrder(const std::vector<GlyphBox> &boxes) {
    std::vector<size_t> byTop(boxes.size());
    for (size_t i = 0; i < boxes.size(); ++i) byTop[i] = i;
    std::stable_sort(byTop.begin(), byTop.end(),
                     [&](size_t a, size_t b) { return boxes[a].y < boxes[b].y; });
    // Lines are the runs of overlapping rows, as the projection split's bands.
    std::vector<std::vector<size_t>> lines;
    int lineBottom = 0;
    for (size_t i : byTop) {
        const GlyphExtent e = boxes[i].Extent();
        // Extents 0-10, 8-20 and 15-30 form one line, the third joining through the second. A top
        // equal to lineBottom still joins.
        if (lines.empty() || e.top > lineBottom) {
            lines.emplace_back();
            lineBottom = e.bottom;
        }
        lines.back().push_back(i);
        // The maximum keeps a short box from raising the bottom that a taller one has set.
        lineBottom = std::max(lineBottom, e.bottom);
    }
    std::vector<size_t> order;
    order.reserve(boxes.size());
    for (std::vector<size_t> &line : lines) {
        std::stable_sort(line.begin(), line.end(), [&](size_t a, size_t b) {
            if (boxes[a].x != boxes[b].x) return boxes[a].x < boxes[b].x;
            return boxes[a].y < boxes[b].y;
        });
        order.insert(order.end(), line.begin(), line.end());
    }
    return order;
}

std::optional<size_t> NextInReadingOrder(const std::vector<GlyphBox> &boxes,
                                         std::optional<size_t> current, bool forward) {
    const std::vector<size_t> order = ReadingOrder(boxes);
    if (order.empty()) return std::nullopt;
    if (!current) return forward ? order.front() : order.back();
    const auto at = std::find(order.begin(), order.end(), *current);
    // Reached when current is not an index into boxes.
    if (at == order.end()) return std::nullopt;
    if (forward) return at + 1 == order.end() ? std::nullopt : std::optional<size_t>(*(at + 1));
    return at == order.begin() ? std::nullopt : std::optional<size_t>(*(at - 1));
}

}  // namespace qm::imaging

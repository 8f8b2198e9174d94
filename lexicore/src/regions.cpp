/*
 * Finds the connected non-zero areas of a byte mask and returns their bounding boxes as a flat
 * array of ints. findRect labels the mask, turns the statistics of each label into a Box, lets
 * JoinClose merge near boxes if a distance is given, and sorts the rest by top and then left.
 */
#include <algorithm>
#include <cmath>
#include <opencv2/imgproc.hpp>
#include <vector>

#include "c_boundary.h"
#include "lexicore.h"

namespace {

struct Box {
    int left, top, right, bottom;  // inclusive
};

// Gap between two inclusive ranges; negative when they overlap.
int Gap(int aLow, int aHigh, int bLow, int bHigh) {
    // For 0..4 and 6..9 this is 6 - 4 - 1 = 1, the one free column between them; ranges that touch
    // give 0.
    return std::max(aLow, bLow) - std::min(aHigh, bHigh) - 1;
}

// Merges two boxes when the gaps on both axes are within distance. The search restarts after each
// merge, because the grown box may now reach one that was passed over. It ends because each merge
// removes a box.
void JoinClose(std::vector<Box> &boxes, int distance) {
    bool joined = true;
    while (joined) {
        joined = false;
        for (size_t i = 0; i < boxes.size() && !joined; ++i) {
            for (size_t j = i + 1; j < boxes.size(); ++j) {
                Box &a = boxes[i];
                const Box &b = boxes[j];
                if (Gap(a.left, a.right, b.left, b.right) > distance ||
                    Gap(a.top, a.bottom, b.top, b.bottom) > distance)
                    continue;
                a = {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                     std::max(a.bottom, b.bottom)};
                // j is greater than i, so erasing it leaves the reference a valid.
                boxes.erase(boxes.begin() + static_cast<std::ptrdiff_t>(j));
                joined = true;
                break;
            }
        }
    }
}

}  // namespace

extern "C" int *findRect(const unsigned char *mask, int width, int height, int *count,
                         float joinDistance) {
    // Cleared first, so the early returns below leave a count of 0.
    if (count != nullptr) *count = 0;
    return lexicore::Guard<int *>(nullptr, [&]() -> int * {
        if (mask == nullptr || count == nullptr || width <= 0 || height <= 0) return nullptr;
        // Wraps the caller's bytes without copying, with rows packed at width bytes; the labelling
        // only reads them.
        const cv::Mat input(height, width, CV_8UC1, const_cast<unsigned char *>(mask));
        cv::Mat labels, stats, centroids;
        const int found =
            cv::connectedComponentsWithStats(input, labels, stats, centroids, 8, CV_32S);
        std::vector<Box> boxes;
        boxes.reserve(static_cast<size_t>(std::max(0, found - 1)));
        for (int label = 1; label < found; ++label) {  // label 0 is the background
            const int *s = stats.ptr<int>(label);
            boxes.push_back({s[cv::CC_STAT_LEFT], s[cv::CC_STAT_TOP],
                             s[cv::CC_STAT_LEFT] + s[cv::CC_STAT_WIDTH] - 1,
                             s[cv::CC_STAT_TOP] + s[cv::CC_STAT_HEIGHT] - 1});
        }
        if (std::isfinite(joinDistance) && joinDistance > 0.0f) {
            // No gap can reach width + height, so the cap changes no result, yet it keeps the
            // conversion to int in range. A distance of 0.5 becomes 0 and still joins touching
            // boxes.
            const float capped = std::min(joinDistance, static_cast<float>(width + height));
            JoinClose(boxes, static_cast<int>(capped));
        }
        if (boxes.empty()) return nullptr;
        std::sort(boxes.begin(), boxes.end(), [](const Box &a, const Box &b) {
            return a.top != b.top ? a.top < b.top : a.left < b.left;
        });
        // The caller takes ownership of this malloc block: four ints per box, right and bottom
        // inclusive.
        int *out = static_cast<int *>(std::malloc(boxes.size() * 4 * sizeof(int)));
        if (out == nullptr) return nullptr;
        for (size_t i = 0; i < boxes.size(); ++i) {
            out[4 * i + 0] = boxes[i].left;
            out[4 * i + 1] = boxes[i].top;
            out[4 * i + 2] = boxes[i].right;
            out[4 * i + 3] = boxes[i].bottom;
        }
        *count = static_cast<int>(boxes.size());
        return out;
    });
}

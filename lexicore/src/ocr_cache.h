// What a run of the neural engine keeps for the next one: the detector's probability map
// of the last picture, and the readings of recent line crops. A re-run on the same pixels
// with other post-processing settings then skips the nets. Keys are exact pixel copies, so
// a cached answer is the answer the nets would give.
#pragma once

#include <cstdint>
#include <opencv2/core.hpp>
#include <unordered_map>
#include <vector>

#include "text_recognition.h"

namespace lexicore {

struct LineMemo {
    cv::Mat crop;  // the key
    bool hasDirection = false;
    float upsideDown = 0;  // probability from the classifier
    bool hasUpright = false, hasTurned = false;
    LineReading upright, turned;  // turned: the crop rotated by 180 degrees
    uint64_t lastRun = 0;
};

class OcrCache {
public:
    // The map kept for this picture and detector input, or null.
    const cv::Mat *Map(const cv::Mat &bgr, int padding, int maxSideLen) const;
    // Keeps the map of a picture, replacing the one kept before.
    void KeepMap(const cv::Mat &bgr, int padding, int maxSideLen, const cv::Mat &map);

    // Starts a run: line memos not used by this run or the one before are dropped at its end.
    void BeginRun();
    void EndRun();
    // The memo of a crop, made empty when the crop is new.
    LineMemo &Line(const cv::Mat &crop);

    void Clear();

private:
    cv::Mat picture_, map_;
    int padding_ = 0, maxSideLen_ = 0;
    std::unordered_multimap<uint64_t, LineMemo> lines_;
    uint64_t run_ = 0;
};

}  // namespace lexicore

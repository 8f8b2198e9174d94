/*
 * Keeps the detector map of one picture and the memos of recent line crops, both found again by
 * comparing pixels. Map answers only for the picture and settings last given to KeepMap. Line
 * looks memos up by hash and stamps them with the run number that BeginRun advances, which lets
 * EndRun drop the older ones.
 */
#include "ocr_cache.h"

#include <cstring>

namespace lexicore {

namespace {

// Lines kept at most; a page has some tens.
constexpr size_t kMaxLines = 256;

bool SamePixels(const cv::Mat &a, const cv::Mat &b) {
    if (a.size() != b.size() || a.type() != b.type()) return false;
    // Compared row by row, because a crop that is a view into a larger picture has gaps between
    // its rows.
    const size_t rowBytes = static_cast<size_t>(a.cols) * a.elemSize();
    for (int y = 0; y < a.rows; ++y)
        if (std::memcmp(a.ptr(y), b.ptr(y), rowBytes) != 0) return false;
    return true;
}

uint64_t HashPixels(const cv::Mat &m) {
    uint64_t hash = 1469598103934665603ull ^ (static_cast<uint64_t>(m.rows) << 32) ^
                    static_cast<uint64_t>(m.cols);
    const size_t rowBytes = static_cast<size_t>(m.cols) * m.elemSize();
    for (int y = 0; y < m.rows; ++y) {
        const unsigned char *p = m.ptr(y);
        for (size_t i = 0; i < rowBytes; ++i) hash = (hash ^ p[i]) * 1099511628211ull;
    }
    return hash;
}

}  // namespace

const cv::Mat *OcrCache::Map(const cv::Mat &bgr, int padding, int maxSideLen) const {
    if (map_.empty() || padding != padding_ || maxSideLen != maxSideLen_ ||
        !SamePixels(bgr, picture_))
        return nullptr;
    return &map_;
}

void OcrCache::KeepMap(const cv::Mat &bgr, int padding, int maxSideLen, const cv::Mat &map) {
    picture_ = bgr.clone();
    map_ = map;
    padding_ = padding;
    maxSideLen_ = maxSideLen;
}

void OcrCache::BeginRun() {
    ++run_;
}

void OcrCache::EndRun() {
    for (auto it = lines_.begin(); it != lines_.end();) {
        // In run 7, memos stamped 6 or 7 stay and one stamped 5 goes (5 + 1 < 7); above kMaxLines,
        // memos go whatever their stamp.
        if (it->second.lastRun + 1 < run_ || lines_.size() > kMaxLines)
            it = lines_.erase(it);
        else
            ++it;
    }
}

LineMemo &OcrCache::Line(const cv::Mat &crop) {
    const uint64_t hash = HashPixels(crop);
    const auto range = lines_.equal_range(hash);
    for (auto it = range.first; it != range.second; ++it) {
        // The hash only narrows the search: different crops with equal hashes live side by side.
        if (SamePixels(it->second.crop, crop)) {
            it->second.lastRun = run_;
            return it->second;
        }
    }
    LineMemo memo;
    memo.crop = crop.clone();
    memo.lastRun = run_;
    return lines_.emplace(hash, std::move(memo))->second;
}

void OcrCache::Clear() {
    picture_.release();
    map_.release();
    lines_.clear();
}

}  // namespace lexicore

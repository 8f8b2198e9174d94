/*
 * Looks up one setting in a trained file's bytes: the header, a 32-bit count followed by that many
 * 64-bit offsets, leads to the first component, which is then scanned as lines of text.
 */
#include "file_settings.h"

#include <cstdint>
#include <cstring>
#include <sstream>

namespace lexicore {

namespace {

// Tesseract knows fewer than 30 components; a larger count means a damaged file.
constexpr int32_t kMaxComponents = 64;

template <typename T>
bool ReadAt(const std::vector<char> &bytes, size_t at, T &value) {
    // The first test keeps the subtraction from wrapping below zero; adding at and sizeof(T)
    // instead could overflow.
    if (at > bytes.size() || bytes.size() - at < sizeof(T)) return false;
    std::memcpy(&value, bytes.data() + at, sizeof(T));  // little-endian, as Tesseract writes
    return true;
}

}  // namespace

std::string ConfiguredValue(const std::vector<char> &traineddata, const std::string &name) {
    int32_t count = 0;
    if (!ReadAt(traineddata, 0, count) || count <= 0 || count > kMaxComponents) return "";
    std::vector<int64_t> offsets(static_cast<size_t>(count));
    for (size_t i = 0; i < offsets.size(); ++i)
        if (!ReadAt(traineddata, sizeof(int32_t) + i * sizeof(int64_t), offsets[i])) return "";
    const int64_t start = offsets[0];
    if (start < 0 || static_cast<uint64_t>(start) >= traineddata.size()) return "";
    // The component ends where the next present one begins.
    int64_t end = static_cast<int64_t>(traineddata.size());
    // Offsets need not be in order, and negative ones are passed over: in 1000 bytes, offsets 200,
    // -1, 900, 500 give the text from 200 up to 500.
    for (size_t i = 1; i < offsets.size(); ++i)
        if (offsets[i] > start && offsets[i] < end) end = offsets[i];
    std::istringstream config(std::string(traineddata.data() + start, traineddata.data() + end));
    std::string line, value;
    while (std::getline(config, line)) {
        std::istringstream words(line);
        std::string key, given;
        // A key without a value is skipped, and words after the value are ignored.
        if (words >> key >> given && key == name) value = given;
    }
    return value;
}

}  // namespace lexicore

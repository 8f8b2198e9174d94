/*
 * Explains a failed load from the component table at the start of a .traineddata file, without
 * reading the components themselves. WhyNotLoadable goes from the file's existence to its table
 * and then to the parts the engine mode needs, and returns the first reason it finds;
 * NotLoadedMessage wraps that reason.
 */
#include "testing/language_file_check.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <vector>

namespace qm::testing {

namespace {

// Places in the component table of a .traineddata file.
constexpr size_t kLegacyTemplates = 3;  // inttemp: what engine mode 0 classifies with
constexpr size_t kLstmNetwork = 17;
constexpr uint32_t kMostComponents = 64;

bool ReadTable(std::ifstream &in, uint64_t size, std::vector<bool> &present) {
    uint32_t count = 0;
    if (!in.read(reinterpret_cast<char *>(&count), sizeof count)) return false;
    // The table is a 4-byte count and an 8-byte offset per component: 24 components need a file of
    // at least 4 + 8 * 24 = 196 bytes.
    if (count == 0 || count > kMostComponents || size < 4 + 8ull * count) return false;
    for (uint32_t i = 0; i < count; ++i) {
        int64_t offset = 0;
        if (!in.read(reinterpret_cast<char *>(&offset), sizeof offset)) return false;
        // -1 marks an absent component. Other offsets must lie behind the table and inside the
        // file, so with 24 entries 196 is the lowest one accepted.
        if (offset != -1 && (offset < static_cast<int64_t>(4 + 8ull * count) ||
                             static_cast<uint64_t>(offset) >= size))
            return false;
        present.push_back(offset != -1);
    }
    return true;
}

}  // namespace

std::string WhyNotLoadable(const std::string &dictPath, int oem) {
    namespace fs = std::filesystem;
    // With an error_code the filesystem calls report failure through it instead of throwing.
    std::error_code error;
    const fs::path path(dictPath);
    if (!fs::exists(path, error)) return "the file does not exist";
    if (fs::is_directory(path, error)) return "it is a folder";
    const uint64_t size = fs::file_size(path, error);
    std::ifstream in(path, std::ios::binary);
    if (error || !in) return "the file cannot be read";
    if (size == 0) return "the file is empty";
    std::vector<bool> present;
    if (!ReadTable(in, size, present))
        return "it is not a Tesseract language file (its table of contents does not fit the file)";
    // The table may have fewer than 18 entries; an index past its end counts as absent.
    const auto has = [&](size_t index) { return index < present.size() && present[index]; };
    const bool legacy = has(kLegacyTemplates);
    const bool lstm = has(kLstmNetwork);
    // Mode 2 needs both parts and so appears in both tests; mode 3 gets by with either one and
    // fails only at the last check.
    if ((oem == 0 || oem == 2) && !legacy)
        return "it holds no legacy classifier, which engine mode " + std::to_string(oem) +
               " needs (its LSTM network reads with engine mode 1 or 3)";
    if ((oem == 1 || oem == 2) && !lstm)
        return "it holds no LSTM network, which engine mode " + std::to_string(oem) +
               " needs (a legacy file reads with engine mode 0 or 3)";
    if (!legacy && !lstm) return "it holds neither a legacy classifier nor an LSTM network";
    return std::string();
}

std::string NotLoadedMessage(const std::string &dictPath, int oem) {
    const std::string why = WhyNotLoadable(dictPath, oem);
    return "the font library " + dictPath + " cannot be loaded" +
           (why.empty() ? std::string(": the engine refused it") : ": " + why);
}

}  // namespace qm::testing

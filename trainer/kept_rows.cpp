/*
 * Stores labelled text rows as small groups of files in one folder and reads them back. KeepRows
 * names each group by a hash of its content, so keeping the same row again rewrites the same files
 * instead of adding new ones. LoadKeptRows finds the rows by their text files and then looks for
 * the pictures of the same name, which is why the text is written last.
 */
#include "trainer/kept_rows.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>

#include "base/atomic_file.h"
#include "base/whole_file.h"

namespace qm::trainer {

namespace {

// A 64-bit hash in the FNV-1a manner, xor then multiply for each byte, printed as 16 hex digits;
// with the terminator that fills the 17 characters of the name buffer.
std::string RowName(const KeptRow &row) {
    uint64_t hash = 1469598103934665603ull;
    const auto mix = [&hash](const unsigned char *data, size_t size) {
        for (size_t i = 0; i < size; ++i) hash = (hash ^ data[i]) * 1099511628211ull;
    };
    // The size goes in ahead of the pixels, so a 2 by 3 and a 3 by 2 picture with the same six
    // bytes are hashed from different input.
    const int size[2] = {row.picture.width, row.picture.height};
    mix(reinterpret_cast<const unsigned char *>(size), sizeof size);
    mix(row.picture.bytes.data(), row.picture.bytes.size());
    mix(reinterpret_cast<const unsigned char *>(row.text.data()), row.text.size());
    char name[17];
    std::snprintf(name, sizeof name, "%016llx", static_cast<unsigned long long>(hash));
    return name;
}

}  // namespace

std::string KeptRowsFolder(const std::string &samplePath) {
    return samplePath + ".rows";
}

bool KeepRows(const std::string &folder, const std::vector<KeptRow> &rows) {
    if (rows.empty()) return true;
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error) return false;
    bool ok = true;
    for (const KeptRow &row : rows) {
        const std::string base = (std::filesystem::path(folder) / RowName(row)).string();
        // The text last: a row counts only once its pictures are there.
        const bool binarised =
            row.binarised.bytes.empty() || imaging::SaveGreyPng(base + ".ink.png", row.binarised);
        // With ok tested last, a failure in one row does not stop the later rows from being
        // written, yet the result stays false once any row has failed.
        ok = imaging::SaveGreyPng(base + ".png", row.picture) && binarised &&
             base::ReplaceFileContents(base + ".txt", row.text) && ok;
    }
    return ok;
}

std::vector<KeptRow> LoadKeptRows(const std::string &folder) {
    std::vector<std::string> names;
    std::error_code error;
    // With the error code passed, a folder that cannot be opened gives an end iterator rather than
    // an exception, so no names are collected.
    for (const auto &entry : std::filesystem::directory_iterator(folder, error)) {
        const std::filesystem::path &path = entry.path();
        if (path.extension() == ".txt") names.push_back(path.stem().string());
    }
    // Directory iteration has no specified order; sorting makes the result the same for the same
    // set of files.
    std::sort(names.begin(), names.end());
    std::vector<KeptRow> rows;
    for (const std::string &name : names) {
        const std::string base = (std::filesystem::path(folder) / name).string();
        KeptRow row;
        row.text = base::ReadWholeFile(base + ".txt");
        if (row.text.empty() || !std::filesystem::is_regular_file(base + ".png", error) ||
            !imaging::LoadGreyPicture(base + ".png", row.picture))
            continue;
        // The binarised picture is optional: if it fails to load or differs in size, only that
        // picture is reset and the row is still returned.
        if (std::filesystem::is_regular_file(base + ".ink.png", error) &&
            (!imaging::LoadGreyPicture(base + ".ink.png", row.binarised) ||
             row.binarised.width != row.picture.width ||
             row.binarised.height != row.picture.height))
            row.binarised = imaging::GreyPicture();
        rows.push_back(std::move(row));
    }
    return rows;
}

}  // namespace qm::trainer

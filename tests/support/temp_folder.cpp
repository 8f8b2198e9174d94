/*
 * Gives a test a private folder under the system's temporary folder and reads, writes and lists
 * whole files. The constructor claims a random name and opens its rights; the destructor deletes
 * the tree.
 */
#include "tests/support/temp_folder.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>

namespace fs = std::filesystem;

TempFolder::TempFolder() {
    std::random_device seed;
    std::mt19937_64 random(seed());
    for (int attempt = 0; attempt < 100 && m_path.empty(); ++attempt) {
        const fs::path candidate =
            fs::temp_directory_path() / ("qm-test-" + std::to_string(random()));
        std::error_code error;
        // create_directory returns false for a folder that already exists, so m_path can only name
        // one made here; another random name is then tried.
        if (fs::create_directory(candidate, error)) m_path = candidate.string();
    }
    // Open to everybody, so a child without privileges can still read what lies here.
    std::error_code error;
    fs::permissions(m_path, fs::perms::all, error);
}

TempFolder::~TempFolder() {
    std::error_code error;
    // Restores the folder's own rights, which a test may have taken away, so that it can be
    // emptied.
    fs::permissions(m_path, fs::perms::all, error);
    fs::remove_all(m_path, error);
}
std::string ReadFileBytes(const std::string &path) {
    // A file that cannot be opened reads as an empty string.
    std::ifstream file(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

void WriteFileBytes(const std::string &path, const std::string &bytes) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::vector<std::string> FolderEntries(const std::string &path) {
    std::vector<std::string> names;
    std::error_code error;
    for (const auto &entry : std::filesystem::directory_iterator(path, error))
        names.push_back(entry.path().filename().string());
    // Directory order is unspecified, so sorting lets tests compare whole lists.
    std::sort(names.begin(), names.end());
    return names;
}

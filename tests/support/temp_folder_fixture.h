// A gtest fixture with a fresh folder per test, and a file-size limit that
// stages a full disk.
#pragma once

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <string>

#include "tests/support/temp_folder.h"

class TempFolderTest : public ::testing::Test {
protected:
    std::string FolderPath() const { return m_temp.Path(); }
    std::string PathOf(const std::string &name) const { return m_temp.File(name); }
    static void Write(const std::string &path, const std::string &bytes) {
        WriteFileBytes(path, bytes);
    }
    static std::string Read(const std::string &path) { return ReadFileBytes(path); }
    // Entries of the folder, to see that no temporary file is left behind.
    size_t FileCount() const { return FolderEntries(m_temp.Path()).size(); }

private:
    TempFolder m_temp;
};

// While it lives, files of this process cannot grow beyond `bytes`: a write
// past it fails as on a full disk (the signal it raises is ignored).
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &m_saved);
        m_previous = std::signal(SIGXFSZ, SIG_IGN);
        struct rlimit limited = m_saved;
        limited.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limited);
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &m_saved);
        std::signal(SIGXFSZ, m_previous);
    }
    FileSizeLimit(const FileSizeLimit &) = delete;
    FileSizeLimit &operator=(const FileSizeLimit &) = delete;

private:
    struct rlimit m_saved {};
    void (*m_previous)(int) = nullptr;
};

// The copy of a font library in the test folder that Tesseract reads it from,
// there for as long as the object lives.
#pragma once

#include <filesystem>
#include <string>

namespace qm::testing {

class TessdataCopy {
public:
    // Copies `dictPath` (narrow ANSI) into g_tessdataDir unless it is that
    // copy already; a copy of the same name is replaced.
    explicit TessdataCopy(const std::string &dictPath);
    // Removes the copy again, on every path.
    ~TessdataCopy();
    TessdataCopy(const TessdataCopy &) = delete;
    TessdataCopy &operator=(const TessdataCopy &) = delete;

    // The language Tesseract is asked for: the file name before its first ".".
    const std::string &Language() const { return m_language; }

private:
    std::filesystem::path m_copy;
    bool m_own = false;
    std::string m_language;
};

}  // namespace qm::testing

// The copy of a font library in the folder Tesseract reads it from, there for
// as long as the object lives.
#pragma once

#include <filesystem>
#include <string>

namespace qm::testing {

class TessdataCopy {
public:
    // Copies `dictPath` (narrow ANSI) into `dataFolder` under the name of its
    // language, unless it is that copy already; a copy of the same name is
    // replaced.
    TessdataCopy(const std::string &dictPath, const std::wstring &dataFolder);
    // Into g_tessdataDir.
    explicit TessdataCopy(const std::string &dictPath);
    // Removes the copy again, on every path.
    ~TessdataCopy();
    TessdataCopy(const TessdataCopy &) = delete;
    TessdataCopy &operator=(const TessdataCopy &) = delete;

    // The language Tesseract is asked for: the file name without its
    // ".traineddata" suffix, dots inside kept.
    const std::string &Language() const { return m_language; }

private:
    std::filesystem::path m_copy;
    bool m_own = false;
    std::string m_language;
};

}  // namespace qm::testing

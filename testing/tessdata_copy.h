// The copy of a font library in the folder Tesseract reads it from, there for
// as long as the object lives.
#pragma once

#include <filesystem>
#include <string>

namespace qm::testing {

class TessdataCopy {
public:
    // Copies `dictPath` (narrow ANSI) under the name of its language into a
    // folder of this process inside `dataFolder`, unless it lies in
    // `dataFolder` under that name already. Copies of one file made while
    // another lives share it; later ones copy it afresh.
    TessdataCopy(const std::string &dictPath, const std::wstring &dataFolder);
    // Into g_tessdataDir.
    explicit TessdataCopy(const std::string &dictPath);
    // Removes the copy again, on every path, once no other copy of the file
    // lives.
    ~TessdataCopy();
    TessdataCopy(const TessdataCopy &) = delete;
    TessdataCopy &operator=(const TessdataCopy &) = delete;

    // The language Tesseract is asked for inside `dataFolder`: the file name
    // without its ".traineddata" suffix (dots inside kept), after the
    // process folder when there is a copy.
    const std::string &Language() const { return m_language; }

private:
    std::filesystem::path m_copy;  // empty when nothing was copied
    std::string m_language;
};

}  // namespace qm::testing

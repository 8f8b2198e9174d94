#include "testing/tessdata_copy.h"

#include <system_error>

#include "base/platform_env.h"
#include "base/text_convert.h"
#include "testing/language_name.h"
#include "trainer/app_paths.h"

namespace qm::testing {

namespace fs = std::filesystem;

namespace {

// Narrow paths are the code-page form on every platform, which is what
// std::filesystem expects of char paths.
fs::path NarrowPath(const std::wstring &path) {
    return fs::path(base::WideToAnsi(path));
}

// The test copy must never be the font library itself (a destination inside
// g_tessdataDir) or the folder (a path without file name): deleting it would
// lose the user's file.
bool IsSeparateCopy(const fs::path &dict, const fs::path &copy, const std::string &fileName) {
    if (fileName.empty()) return false;
    std::error_code error;
    if (fs::equivalent(dict, copy, error)) return false;
    return dict.lexically_normal() != copy.lexically_normal();
}

}  // namespace

TessdataCopy::TessdataCopy(const std::string &dictPath, const std::wstring &dataFolder)
    : m_language(LanguageFromDictPath(dictPath)) {
    // Named after the language, so that a name with dots or without the
    // suffix is found under the language it is loaded as.
    const std::string fileName =
        FileNameOf(dictPath).empty() ? std::string() : LanguageFileName(m_language);
    m_copy = NarrowPath(dataFolder + base::platform::kPathSeparator + base::AnsiToWide(fileName));
    const fs::path dict = NarrowPath(base::AnsiToWide(dictPath));
    m_own = IsSeparateCopy(dict, m_copy, fileName);
    if (!m_own) return;
    std::error_code ignored;
    fs::remove(m_copy, ignored);
    fs::copy_file(dict, m_copy, fs::copy_options::none, ignored);
}

TessdataCopy::TessdataCopy(const std::string &dictPath)
    : TessdataCopy(dictPath, trainer::g_tessdataDir) {}

TessdataCopy::~TessdataCopy() {
    if (!m_own) return;
    std::error_code ignored;
    fs::remove(m_copy, ignored);
}

}  // namespace qm::testing

#include "testing/tessdata_copy.h"

#include <map>
#include <mutex>
#include <system_error>
#include <utility>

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

// Each copied file gets a folder of its own, named after this process: two
// programs (or two workers) testing files of the same name would otherwise
// replace and remove each other's copy while Tesseract reads it. The folder of
// a file stays the same for the life of the process, so the engine's kept
// recognisers still serve a file tested again.
struct CopyUse {
    std::string folderName;
    int users = 0;
};

std::mutex g_lock;
std::map<std::pair<std::string, std::string>, CopyUse> *g_uses = nullptr;

std::map<std::pair<std::string, std::string>, CopyUse> &Uses() {
    if (g_uses == nullptr) g_uses = new std::map<std::pair<std::string, std::string>, CopyUse>();
    return *g_uses;
}

std::pair<std::string, std::string> UseKey(const fs::path &dict, const fs::path &dataFolder) {
    std::error_code ignored;
    const fs::path source = fs::absolute(dict, ignored).lexically_normal();
    return {source.string(), dataFolder.lexically_normal().string()};
}

// The font library itself lies in the data folder under its language's name
// (a destination inside g_tessdataDir): it is read where it is.
bool IsReadInPlace(const fs::path &dict, const fs::path &inPlace) {
    std::error_code error;
    if (fs::equivalent(dict, inPlace, error)) return true;
    return dict.lexically_normal() == inPlace.lexically_normal();
}

}  // namespace

TessdataCopy::TessdataCopy(const std::string &dictPath, const std::wstring &dataFolder)
    : m_language(LanguageFromDictPath(dictPath)) {
    // Named after the language, so that a name with dots or without the
    // suffix is found under the language it is loaded as.
    if (FileNameOf(dictPath).empty()) return;
    const std::string fileName = LanguageFileName(m_language);
    const fs::path folder = NarrowPath(dataFolder);
    const fs::path dict = NarrowPath(base::AnsiToWide(dictPath));
    if (IsReadInPlace(dict, folder / fileName)) return;

    const std::lock_guard<std::mutex> lock(g_lock);
    auto &uses = Uses();
    const auto key = UseKey(dict, folder);
    auto found = uses.find(key);
    if (found == uses.end()) {
        CopyUse use;
        use.folderName = "quillmark-" + std::to_string(base::platform::ProcessId()) + "-" +
                         std::to_string(uses.size());
        found = uses.emplace(key, use).first;
    }
    CopyUse &use = found->second;
    m_copy = folder / use.folderName / fileName;
    m_language = use.folderName + "/" + m_language;
    std::error_code ignored;
    if (use.users == 0) {
        fs::create_directories(m_copy.parent_path(), ignored);
        fs::remove(m_copy, ignored);
        fs::copy_file(dict, m_copy, fs::copy_options::none, ignored);
    }
    ++use.users;
}

TessdataCopy::TessdataCopy(const std::string &dictPath)
    : TessdataCopy(dictPath, trainer::g_tessdataDir) {}

TessdataCopy::~TessdataCopy() {
    if (m_copy.empty()) return;
    const std::lock_guard<std::mutex> lock(g_lock);
    for (auto &entry : Uses()) {
        CopyUse &use = entry.second;
        if (m_copy.parent_path().filename() != use.folderName) continue;
        if (--use.users > 0) return;
        std::error_code ignored;
        fs::remove(m_copy, ignored);
        fs::remove(m_copy.parent_path(), ignored);
        return;
    }
}

}  // namespace qm::testing

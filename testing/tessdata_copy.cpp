#include "testing/tessdata_copy.h"

#include <cctype>
#include <map>
#include <mutex>
#include <set>
#include <system_error>
#include <utility>
#include <vector>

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

constexpr char kFolderPrefix[] = "quillmark-";

struct CopyState {
    std::map<std::pair<std::string, std::string>, CopyUse> uses;  // by source and data folder
    std::set<std::string> swept;                                  // data folders swept
};

std::mutex g_lock;

// Never destroyed: a detached test worker may still end its copy while the
// program exits.
CopyState &State() {
    static CopyState *const state = new CopyState();
    return *state;
}

// The process of a copy folder "quillmark-<pid>-<n>", or 0 for other names.
unsigned long FolderProcess(const std::string &name) {
    const std::string prefix = kFolderPrefix;
    if (name.compare(0, prefix.size(), prefix) != 0) return 0;
    const size_t dash = name.find('-', prefix.size());
    if (dash == std::string::npos || dash == prefix.size() || dash + 1 == name.size()) return 0;
    for (size_t i = prefix.size(); i < name.size(); ++i)
        if (i != dash && !std::isdigit(static_cast<unsigned char>(name[i]))) return 0;
    if (dash - prefix.size() > 9) return 0;
    return std::stoul(name.substr(prefix.size(), dash - prefix.size()));
}

// Copy folders left by killed programs, once per data folder and process.
void SweepLeftovers(const fs::path &dataFolder) {
    if (!State().swept.insert(dataFolder.lexically_normal().string()).second) return;
    std::vector<fs::path> leftovers;
    std::error_code error;
    for (fs::directory_iterator it(dataFolder, error), end; !error && it != end;
         it.increment(error)) {
        const unsigned long pid = FolderProcess(it->path().filename().string());
        std::error_code ignored;
        if (pid != 0 && it->is_directory(ignored) && !base::platform::ProcessRuns(pid))
            leftovers.push_back(it->path());
    }
    for (const fs::path &folder : leftovers) {
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    }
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
    SweepLeftovers(folder);
    auto &uses = State().uses;
    const auto key = UseKey(dict, folder);
    auto found = uses.find(key);
    if (found == uses.end()) {
        CopyUse use;
        use.folderName = kFolderPrefix + std::to_string(base::platform::ProcessId()) + "-" +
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
    for (auto &entry : State().uses) {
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

// Leftovers of saves whose program was killed between writing its temporary
// file and renaming it.
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <system_error>

#include "base/atomic_file.h"

namespace qm::base {

namespace {

// Unlike strtoull, this admits no sign or leading blank. The cap of 18 digits keeps the value
// below 10^18, so the later conversion to 64 bits cannot overflow.
bool AllDigits(const std::string &text) {
    if (text.empty() || text.size() > 18) return false;
    for (char c : text)
        if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    return true;
}

}  // namespace

// For the target `a.json`, the name `a.json.tmp123-4` leaves `123-4` and returns 123, while
// `a.json.tmp123` has no dash and returns 0. A written id of 0 is the same as no match.
unsigned long TempFileWriter(const std::string &fileName, const std::string &targetName) {
    const std::string prefix = targetName + ".tmp";
    if (targetName.empty() || fileName.compare(0, prefix.size(), prefix) != 0) return 0;
    const std::string rest = fileName.substr(prefix.size());
    const size_t dash = rest.find('-');
    if (dash == std::string::npos) return 0;
    const std::string pid = rest.substr(0, dash);
    if (!AllDigits(pid) || !AllDigits(rest.substr(dash + 1))) return 0;
    const unsigned long long value = std::strtoull(pid.c_str(), nullptr, 10);
    // unsigned long has 32 bits on Windows, where 4294967297 would otherwise wrap to process id 1.
    return value <= std::numeric_limits<unsigned long>::max() ? static_cast<unsigned long>(value)
                                                              : 0;
}

void RemoveStaleTempFiles(const std::string &path,
                          const std::function<bool(unsigned long pid)> &running) {
    namespace fs = std::filesystem;
    const fs::path target(path);
    const std::string targetName = target.filename().string();
    fs::path folder = target.parent_path();
    // A bare name such as `a.json` has no parent path, so the current folder is searched.
    if (folder.empty()) folder = ".";
    std::error_code error;
    fs::directory_iterator entries(folder, error);
    if (error) return;
    for (const fs::directory_entry &entry : entries) {
        const unsigned long pid = TempFileWriter(entry.path().filename().string(), targetName);
        // `running` has to answer true for the caller's own id, as ProcessRuns does, or saves
        // under way in other threads would lose their files.
        if (pid == 0 || running(pid)) continue;
        std::error_code ignored;
        if (entry.is_regular_file(ignored)) fs::remove(entry.path(), ignored);
    }
}

}  // namespace qm::base

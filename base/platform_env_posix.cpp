/*
 * Implements the process and file-system services with POSIX calls, converting wide names to UTF-8
 * on the way in and texts back to wide on the way out. Failures come back as false or an empty
 * string.
 */
#include <limits.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "base/platform_env.h"
#include "base/text_convert.h"

namespace qm::base {

namespace platform {

const wchar_t kPathSeparator = L'/';
const wchar_t kSearchSeparator = L':';
const wchar_t *const kSearchVariable = L"PATH";

std::wstring ExecutableFolder() {
    // The real (long) path: tools are started with argument lists, so spaces are harmless.
    char buffer[PATH_MAX];
    // The /proc link names the running executable; cutting at the last slash turns /opt/app/tool
    // into /opt/app.
    if (realpath("/proc/self/exe", buffer) == nullptr) return std::wstring();
    std::string path(buffer);
    const size_t cut = path.find_last_of('/');
    if (cut == std::string::npos) return std::wstring();
    return AnsiToWide(path.substr(0, cut));
}

std::wstring GetEnv(const std::wstring &name) {
    const char *value = getenv(WideToAnsi(name).c_str());
    return value == nullptr ? std::wstring() : AnsiToWide(value);
}

bool SetEnv(const std::wstring &name, const std::wstring &value) {
    return setenv(WideToAnsi(name).c_str(), WideToAnsi(value).c_str(), 1) == 0;
}

bool MakeFolder(const std::wstring &path) {
    // An existing folder also gives false, since mkdir then fails with EEXIST.
    return mkdir(WideToAnsi(path).c_str(), 0755) == 0;
}

bool SetCurrentFolder(const std::wstring &path) {
    return chdir(WideToAnsi(path).c_str()) == 0;
}

unsigned long ProcessId() {
    return static_cast<unsigned long>(getpid());
}

bool ProcessRuns(unsigned long pid) {
    if (pid == ProcessId()) return true;
    // Signal 0 delivers nothing and only checks the target. EPERM means the process exists but may
    // not be signalled, so only ESRCH counts as gone.
    return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH;
}

}  // namespace platform

}  // namespace qm::base

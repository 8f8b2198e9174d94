/*
 * Implements the process and file-system services with the wide Win32 calls, so names need no
 * conversion. Failures come back as false or an empty string, while ProcessRuns leans towards
 * true, which keeps a live writer's temporary file from being removed.
 */
#include <windows.h>

#include <string>

#include "base/platform_env.h"

namespace qm::base {

namespace platform {

const wchar_t kPathSeparator = L'\\';
const wchar_t kSearchSeparator = L';';
const wchar_t *const kSearchVariable = L"path";

std::wstring ExecutableFolder() {
    wchar_t buffer[MAX_PATH] = {0};
    if (GetModuleFileNameW(nullptr, buffer, MAX_PATH) == 0) return std::wstring();
    std::wstring path(buffer);
    const size_t cut = path.find_last_of(L'\\');
    if (cut == std::wstring::npos) return std::wstring();
    path.resize(cut);
    wchar_t shortPath[MAX_PATH] = {0};
    // The short form keeps spaces and non-ASCII out of the tools' command lines.
    if (GetShortPathNameW(path.c_str(), shortPath, MAX_PATH) == 0) return path;
    return shortPath;
}

std::wstring GetEnv(const std::wstring &name) {
    static wchar_t buffer[32767];
    // On success the length excludes the terminator; when the buffer is too small it is the size
    // needed, so 32767 or more gives an empty result, like an absent variable.
    const DWORD length = GetEnvironmentVariableW(name.c_str(), buffer, 32767);
    return length == 0 || length >= 32767 ? std::wstring() : std::wstring(buffer, length);
}

bool SetEnv(const std::wstring &name, const std::wstring &value) {
    return SetEnvironmentVariableW(name.c_str(), value.c_str()) != 0;
}

bool MakeFolder(const std::wstring &path) {
    return CreateDirectoryW(path.c_str(), nullptr) != 0;
}

bool SetCurrentFolder(const std::wstring &path) {
    return SetCurrentDirectoryW(path.c_str()) != 0;
}

unsigned long ProcessId() {
    return GetCurrentProcessId();
}

bool ProcessRuns(unsigned long pid) {
    if (pid == GetCurrentProcessId()) return true;
    HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, static_cast<DWORD>(pid));
    // OpenProcess reports an id that no process has as ERROR_INVALID_PARAMETER; access denied, for
    // one, still means a process is there.
    if (process == nullptr) return GetLastError() != ERROR_INVALID_PARAMETER;
    // An exited process can still be opened while someone holds a handle to it, but it is then
    // signalled, so only a wait that times out means it runs.
    const bool running = WaitForSingleObject(process, 0) == WAIT_TIMEOUT;
    CloseHandle(process);
    return running;
}

}  // namespace platform

}  // namespace qm::base

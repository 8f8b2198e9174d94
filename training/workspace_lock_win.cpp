#include <windows.h>

#include "training/workspace_lock.h"

namespace qm::training::platform {

intptr_t TakeFileLock(const std::string &path) {
    // Shared with nobody: a second open fails until every handle is closed,
    // which the system does when a process ends. Inherited by the job's tools:
    // one that outlives its job still writes into the workspace, and keeps it held.
    SECURITY_ATTRIBUTES inherited = {sizeof inherited, nullptr, TRUE};
    HANDLE file = CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, &inherited,
                              OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != INVALID_HANDLE_VALUE) return reinterpret_cast<intptr_t>(file);
    return GetLastError() == ERROR_SHARING_VIOLATION ? -1 : -2;
}

void ReleaseFileLock(intptr_t lock) {
    CloseHandle(reinterpret_cast<HANDLE>(lock));
}

}  // namespace qm::training::platform

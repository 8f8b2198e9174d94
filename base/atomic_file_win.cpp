/*
 * Saves a file on Windows through a new file next to the target that is written, flushed, closed
 * and then moved over it. `ok` carries a failure forward: later steps are skipped, except closing
 * the handle and deleting the new file.
 */
#define NOMINMAX
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <string>

#include "base/atomic_file.h"
#include "base/platform_env.h"
#include "base/text_convert.h"

namespace qm::base {

bool ReplaceFileContents(const std::string &path, const std::string &bytes) {
    if (path.empty()) return false;
    RemoveStaleTempFiles(path, platform::ProcessRuns);
    static std::atomic<unsigned> serial{0};
    const std::wstring target = AnsiToWide(path);
    const std::wstring temp = target + L".tmp" + std::to_wstring(GetCurrentProcessId()) + L"-" +
                              std::to_wstring(serial.fetch_add(1));
    HANDLE file = CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    bool ok = true;
    size_t done = 0;
    while (ok && done < bytes.size()) {
        // WriteFile takes a 32-bit count, so large contents go out in pieces of at most 1 GiB; 2.5
        // GiB takes three rounds.
        const DWORD chunk = static_cast<DWORD>(std::min<size_t>(bytes.size() - done, 1u << 30));
        DWORD written = 0;
        ok = WriteFile(file, bytes.data() + done, chunk, &written, nullptr) != 0 && written > 0;
        done += written;
    }
    ok = ok && FlushFileBuffers(file) != 0;
    // The file was opened without sharing, so the handle must be closed before the move can
    // succeed.
    ok = CloseHandle(file) != 0 && ok;
    if (ok)
        ok = MoveFileExW(temp.c_str(), target.c_str(),
                         MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
    if (!ok) DeleteFileW(temp.c_str());
    return ok;
}

}  // namespace qm::base

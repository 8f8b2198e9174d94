/*
 * Saves a file on POSIX by writing a new file next to the target, syncing it and renaming it over
 * the target, so a reader opening the path gets either the old or the new contents, not a mix.
 */
#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <string>

#include "base/atomic_file.h"
#include "base/platform_env.h"

namespace qm::base {

namespace {

bool WriteAll(int fd, const std::string &bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        // A short write is no failure: of 10 bytes with 4 taken, the next round sends the
        // remaining 6.
        done += static_cast<size_t>(n);
    }
    return true;
}

}  // namespace

bool ReplaceFileContents(const std::string &path, const std::string &bytes) {
    if (path.empty()) return false;
    RemoveStaleTempFiles(path, platform::ProcessRuns);
    static std::atomic<unsigned> serial{0};
    const std::string temp =
        path + ".tmp" + std::to_string(::getpid()) + "-" + std::to_string(serial.fetch_add(1));
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) return false;
    bool ok = WriteAll(fd, bytes) && ::fsync(fd) == 0;
    // Closing comes first in the expression so the descriptor is released even when writing
    // failed.
    ok = ::close(fd) == 0 && ok;
    if (ok) ok = std::rename(temp.c_str(), path.c_str()) == 0;
    if (!ok) ::unlink(temp.c_str());
    return ok;
}

}  // namespace qm::base

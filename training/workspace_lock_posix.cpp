#include <errno.h>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "training/workspace_lock.h"

namespace qm::training::platform {

intptr_t TakeFileLock(const std::string &path) {
    // Inherited by the job's tools: one that outlives its job (the window was
    // closed while it ran) still writes into the workspace, and keeps it held.
    const int fd = open(path.c_str(), O_RDWR | O_CREAT, 0644);
    if (fd < 0) return -2;
    int taken;
    do {
        taken = flock(fd, LOCK_EX | LOCK_NB);
    } while (taken != 0 && errno == EINTR);
    if (taken == 0) return fd;
    const bool busy = errno == EWOULDBLOCK;
    close(fd);
    return busy ? -1 : -2;
}

void ReleaseFileLock(intptr_t lock) {
    // The file stays: removed, a job that opened it a moment before would
    // lock a file no later job sees.
    close(static_cast<int>(lock));
}

}  // namespace qm::training::platform

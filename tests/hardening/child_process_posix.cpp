/*
 * Forks children that share no memory changes with the test, so a body reports back only through
 * its exit code or through files.
 */
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

#include "tests/hardening/child_process.h"

int RunInChild(const ChildLimits &limits, const std::function<int()> &body) {
    // Empties the stdio buffers first, or the child would inherit pending text and could print it
    // a second time.
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid < 0) return -1;
    if (pid == 0) {
        if (limits.maxFileBytes >= 0) {
            signal(SIGXFSZ, SIG_IGN);  // the write fails with EFBIG instead
            const rlimit limit{static_cast<rlim_t>(limits.maxFileBytes),
                               static_cast<rlim_t>(limits.maxFileBytes)};
            if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(120);
        }
        if (limits.dropPrivileges && getuid() == 0) {
            // The group goes first, because after setuid the process may no longer change it.
            if (setgid(65534) != 0 || setuid(65534) != 0) _exit(121);
        }
        _exit(body());
    }
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

int StartChild(const std::function<void()> &body) {
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        body();
        _exit(0);
    }
    return static_cast<int>(pid);
}

void KillChild(int pid) {
    // A failed fork gives -1, and kill(-1) would signal every process it may reach.
    if (pid <= 0) return;
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
}

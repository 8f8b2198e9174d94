/*
 * Spawns the tool with both output streams on one pipe, then loops between draining that pipe and
 * asking whether the child has ended, until it has or the deadline passes. Output reaches the
 * callback on the calling thread, so a slow callback delays the loop. A child that was started is
 * reaped before its status is turned into an exit code. If the pipe or the spawn fails, the
 * outcome keeps its initial kNotStarted.
 */
#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "training/tool_process.h"

extern char **environ;

namespace qm::training {

namespace platform {

const char *const kProgramSuffix = "";

namespace {

using Clock = std::chrono::steady_clock;

constexpr uint32_t kNoLimit = 0xFFFFFFFFu;
constexpr size_t kReadChunk = 102400;

std::vector<std::string> ChildEnvironment(const std::vector<EnvironmentDefault> &defaults) {
    std::vector<std::string> entries;
    for (char **e = environ; e != nullptr && *e != nullptr; ++e) entries.emplace_back(*e);
    // A variable that is set but empty counts as present, so its default is not added.
    for (const auto &entry : defaults)
        if (std::getenv(entry.first.c_str()) == nullptr)
            entries.push_back(entry.first + "=" + entry.second);
    return entries;
}

// The pointers lead into `texts`, which must stay alive and unchanged until the spawn is done. The
// closing null marks the end of the array for posix_spawn.
std::vector<char *> Pointers(std::vector<std::string> &texts) {
    std::vector<char *> pointers;
    for (auto &t : texts) pointers.push_back(&t[0]);
    pointers.push_back(nullptr);
    return pointers;
}

// Reads what the pipe holds now; false once the pipe is closed on the other side.
bool ReadAvailable(int fd, std::vector<char> &buffer,
                   const std::function<void(const char *, size_t)> &onOutput) {
    for (;;) {
        const ssize_t n = read(fd, buffer.data(), buffer.size());
        if (n > 0) {
            onOutput(buffer.data(), static_cast<size_t>(n));
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        // An empty pipe returns true, to be polled again; end of file or another error returns
        // false.
        return n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
    }
}

uint32_t ExitCodeOf(int status) {
    if (WIFEXITED(status)) return static_cast<uint32_t>(WEXITSTATUS(status));
    // A child ended by a signal gets 128 plus its number, as in shells: SIGKILL (9) gives 137.
    if (WIFSIGNALED(status)) return 128u + static_cast<uint32_t>(WTERMSIG(status));
    return 0;
}

}  // namespace

ProcessOutcome RunProcess(const std::string &program, const ToolArguments &arguments,
                          const std::vector<EnvironmentDefault> &defaults, uint32_t timeoutMs,
                          const std::function<void(const char *, size_t)> &onOutput) {
    ProcessOutcome outcome;
    int fds[2];
    // Close-on-exec keeps the original pipe ends out of the child; the copies made by dup2 as 1
    // and 2 stay open there.
    if (pipe2(fds, O_CLOEXEC) != 0) return outcome;

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 2);
    // The tool gets default signal handling and mask whatever this process has set.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t none, all;
    sigemptyset(&none);
    sigfillset(&all);
    // The system does not let the handling of these two signals be changed.
    sigdelset(&all, SIGKILL);
    sigdelset(&all, SIGSTOP);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &all);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    std::vector<std::string> argv{program};
    for (auto &a : arguments.List()) argv.push_back(std::move(a));
    std::vector<std::string> envp = ChildEnvironment(defaults);
    std::vector<char *> argvPointers = Pointers(argv);
    std::vector<char *> envPointers = Pointers(envp);

    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, program.c_str(), &actions, &attributes,
                                    argvPointers.data(), envPointers.data());
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    // While this process held its own write end, the pipe would never report end of file.
    close(fds[1]);
    if (spawned != 0) {
        close(fds[0]);
        return outcome;
    }
    // Non-blocking, so ReadAvailable returns once the pipe is empty instead of hanging past the
    // deadline.
    fcntl(fds[0], F_SETFL, fcntl(fds[0], F_GETFL) | O_NONBLOCK);

    const bool limited = timeoutMs != 0 && timeoutMs != kNoLimit;
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    std::vector<char> buffer(kReadChunk);
    bool pipeOpen = true;
    int status = 0;
    bool ended = false;
    for (;;) {
        // Short slices: a child may end while something it started keeps the pipe open.
        int slice = 100;
        if (limited) {
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now())
                    .count();
            // Leaves with `ended` false. With a limit of 250 ms and a silent child, the slices are
            // about 100, 100 and 50 ms.
            if (left <= 0) break;
            if (left < slice) slice = static_cast<int>(left);
        }
        int waitFlags = WNOHANG;
        if (pipeOpen) {
            pollfd watch{fds[0], POLLIN, 0};
            // A closed write end also wakes poll, and the read then finds the end of file.
            if (poll(&watch, 1, slice) > 0) pipeOpen = ReadAvailable(fds[0], buffer, onOutput);
        } else if (limited) {
            // Without a pipe to poll, this pause keeps the loop from spinning.
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        } else {
            waitFlags = 0;  // output closed and no limit: just wait for the end
        }
        const pid_t waited = waitpid(pid, &status, waitFlags);
        if (waited == pid || (waited < 0 && errno != EINTR)) {
            ended = waited == pid;
            // Takes what the child wrote between the last read and its end.
            if (pipeOpen) ReadAvailable(fds[0], buffer, onOutput);
            break;
        }
    }
    // A child that ended right at the deadline is still reaped here and counts as ended.
    if (!ended && waitpid(pid, &status, WNOHANG) != pid) {
        // Out of time: the tool is ended rather than left running behind the job.
        kill(pid, SIGKILL);
        // Reaps the killed child so that no zombie stays, and fills `status` for the exit code.
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        outcome.end = ProcessEnd::kTimedOut;
    } else {
        outcome.end = ProcessEnd::kEnded;
    }
    close(fds[0]);
    outcome.processId = static_cast<uint32_t>(pid);
    outcome.exitCode = ExitCodeOf(status);
    return outcome;
}

}  // namespace platform

}  // namespace qm::training

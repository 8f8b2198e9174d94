#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "load_probe.h"

extern char **environ;

namespace lexicore {

namespace {
constexpr int kProbeLimitMs = 120000;
constexpr int kSliceMs = 5;
}  // namespace

// The file is tried by tesseract's own program, which loads it as the engine
// does: a fresh process, not a fork of this one, since a fork of a threaded
// process inherits the locks other threads held and can wait on them forever.
bool LoadsWithoutAbort(const char *dataFolder, const char *language, int oem) {
    const std::string mode = std::to_string(oem);
    const char *const arguments[] = {
        "tesseract", "--tessdata-dir", dataFolder,           "-l",   language,
        "--oem",     mode.c_str(),     "--print-parameters", nullptr};
    posix_spawn_file_actions_t actions;
    if (posix_spawn_file_actions_init(&actions) != 0) return true;
    // The parameter list is not wanted; its messages on a refusal are.
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, "tesseract", &actions, nullptr,
                                     const_cast<char *const *>(arguments), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return true;  // no probe possible: load as usual
    // A load that hangs counts as a failed one, after far longer than any load takes.
    int status = 0;
    for (int waited = 0;; ++waited) {
        const pid_t ended = waitpid(pid, &status, WNOHANG);
        if (ended == pid) break;
        if ((ended < 0 && errno != EINTR) || waited >= kProbeLimitMs / kSliceMs) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            return false;
        }
        usleep(kSliceMs * 1000);
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace lexicore

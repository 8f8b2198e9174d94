#include <errno.h>
#include <signal.h>
#include <sys/wait.h>
#include <tesseract/baseapi.h>
#include <unistd.h>

#include "load_probe.h"

namespace lexicore {

namespace {
constexpr int kProbeLimitMs = 120000;
constexpr int kSliceMs = 5;
}  // namespace

bool LoadsWithoutAbort(const char *dataFolder, const char *language, int oem) {
    const pid_t pid = fork();
    if (pid < 0) return true;  // no probe possible: load as usual
    if (pid == 0) {
        tesseract::TessBaseAPI api;
        const int result =
            api.Init(dataFolder, language, static_cast<tesseract::OcrEngineMode>(oem));
        _exit(result == 0 ? 0 : 1);
    }
    // A copy that hangs counts as a failed load, after far longer than any load takes.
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

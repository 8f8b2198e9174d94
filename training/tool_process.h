// Starting a tool as a hidden child process with its output streams joined:
// the platform part of the tool runner.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "training/tool_arguments.h"

namespace qm::training {

namespace platform {

enum class ProcessEnd { kNotStarted, kEnded, kTimedOut };

struct ProcessOutcome {
    ProcessEnd end = ProcessEnd::kNotStarted;
    uint32_t processId = 0;
    uint32_t exitCode = 0;
};

// An environment variable the child gets when this process has none of that name.
using EnvironmentDefault = std::pair<std::string, std::string>;

// Runs `program` with `arguments`, this process's environment (plus
// `defaults`) and current folder, no standard input, and standard output and
// error both into one pipe that is drained while the child runs: every piece
// read goes to `onOutput`, in order. Waits at most `timeoutMs` (0 and
// 0xFFFFFFFF: no limit); a child still running then is ended.
ProcessOutcome RunProcess(const std::string &program, const ToolArguments &arguments,
                          const std::vector<EnvironmentDefault> &defaults, uint32_t timeoutMs,
                          const std::function<void(const char *, size_t)> &onOutput);

}  // namespace platform

namespace platform {
// Ending of a program file name (".exe" on Windows, nothing on POSIX).
extern const char *const kProgramSuffix;
}  // namespace platform

}  // namespace qm::training

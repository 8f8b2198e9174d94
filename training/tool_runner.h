// Runs one external program hidden, collects what it writes to standard
// output and error into the caller's text, writes a trace to standard output
// and posts WM_TOOL_OUTPUT with a copy of the whole text to the main window.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "training/tool_arguments.h"

namespace qm::training {

// Either value waits for the tool without a limit.
constexpr uint32_t kToolNoTimeLimit = 0;
constexpr uint32_t kToolWaitForever = 0xFFFFFFFFu;
// The child gets at most this many bytes of the argument text.
constexpr size_t kToolArgumentLimit = 2048;
// Of one run's output text, the first and the last this many bytes are kept,
// with a note of how much was left out between them.
constexpr size_t kToolOutputHead = 256 * 1024;
constexpr size_t kToolOutputTail = 64 * 1024;

struct ToolRunReport {
    uint32_t processId = 0;  // what RunTool returns
    bool started = false;
    bool timedOut = false;  // the tool was ended after `timeoutMs`
    uint32_t exitCode = 0;
};

// Starts `programPath` with the arguments, the current environment and
// folder (OpenMP limited to one thread unless OMP_THREAD_LIMIT is set, which
// makes Tesseract's tools much faster on few cores), and appends its output
// to `outputText`: the output is cut into chunks of 102 400 bytes as it
// comes, and each chunk counts up to its first NUL byte. Returns the child's
// process id when it ended within `timeoutMs`, otherwise 0 (not started, or
// ended for running too long; what it wrote until then is kept).
uint32_t RunTool(const std::string &programPath, const ToolArguments &arguments,
                 std::string &outputText, uint32_t timeoutMs, uint32_t *exitCode = nullptr);
// The same with a plain argument text, split at blanks.
uint32_t RunTool(const std::string &programPath, const std::string &argumentText,
                 std::string &outputText, uint32_t timeoutMs, uint32_t *exitCode = nullptr);
// Sees each whole line of a tool's output while the tool runs (without its line end).
using ToolLineObserver = std::function<void(const std::string &line)>;

// The same, telling how the run ended; `onLine`, when given, sees the output
// line by line as it comes. Without `toWindow` the text is not posted: a
// tool run beside others collects into a text of its own, which is no
// "whole output so far".
ToolRunReport RunToolReport(const std::string &programPath, const ToolArguments &arguments,
                            std::string &outputText, uint32_t timeoutMs,
                            const ToolLineObserver &onLine = nullptr, bool toWindow = true);

// The longest a training chain lets any of its tools run (30 minutes unless
// changed): a tool that hangs is ended and the job goes on to its end instead
// of waiting for ever. Tests shorten it.
uint32_t ToolTimeLimitMs();
void SetToolTimeLimitMs(uint32_t limitMs);

// The trace on standard output is on unless switched off (a terminal
// program that shows the output itself switches it off).
void SetToolTrace(bool enabled);

}  // namespace qm::training

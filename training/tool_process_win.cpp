/*
 * Runs a child process without a visible window and hands its standard output and error, through
 * one pipe, to a callback as they arrive. RunProcess makes the pipe, builds the command line and
 * the environment, starts the child, then alternates short waits with draining the pipe until the
 * child ends or its time is up. The callback runs on the calling thread, so a slow one delays both
 * the draining and the time check. Each return closes the handles opened so far.
 */
#include <windows.h>

#include <cstdlib>

#include "training/tool_process.h"

namespace qm::training {

namespace platform {

const char *const kProgramSuffix = ".exe";

namespace {

constexpr DWORD kPipeBuffer = 204800;
constexpr DWORD kReadChunk = 102400;
// Longest single wait in milliseconds. A child that has filled the pipe stays blocked until the
// wait is over and Drain runs.
constexpr DWORD kSlice = 50;

// This process's environment block with the missing defaults added; empty
// when nothing is missing (the child then inherits the block as it is).
std::string EnvironmentBlock(const std::vector<EnvironmentDefault> &defaults) {
    std::string added;
    for (const auto &entry : defaults)
        if (std::getenv(entry.first.c_str()) == nullptr)
            added += entry.first + "=" + entry.second + '\0';
    if (added.empty()) return std::string();
    std::string block;
    LPCH strings = GetEnvironmentStringsA();
    // The block is a run of NUL-ended strings closed by an empty one, so each step skips a string
    // and its NUL, and the loop stops at the empty one.
    for (LPCH p = strings; p != nullptr && *p != '\0'; p += lstrlenA(p) + 1) {
        block += p;
        block += '\0';
    }
    if (strings != nullptr) FreeEnvironmentStringsA(strings);
    block += added;
    // This second NUL ends the block.
    block += '\0';
    return block;
}

// Empties the pipe without blocking: ReadFile on an empty pipe would wait as long as somebody
// holds the write end, so it is called only after a peek has seen bytes. With 250000 bytes waiting
// it reads 102400, 102400 and 45200. `buffer` must hold kReadChunk bytes.
void Drain(HANDLE pipe, std::vector<char> &buffer,
           const std::function<void(const char *, size_t)> &onOutput) {
    for (;;) {
        DWORD available = 0;
        if (!PeekNamedPipe(pipe, nullptr, 0, nullptr, &available, nullptr) || available == 0)
            return;
        DWORD read = 0;
        const DWORD want = available < kReadChunk ? available : kReadChunk;
        if (!ReadFile(pipe, buffer.data(), want, &read, nullptr) || read == 0) return;
        onOutput(buffer.data(), read);
    }
}

}  // namespace

ProcessOutcome RunProcess(const std::string &program, const ToolArguments &arguments,
                          const std::vector<EnvironmentDefault> &defaults, uint32_t timeoutMs,
                          const std::function<void(const char *, size_t)> &onOutput) {
    ProcessOutcome outcome;
    SECURITY_ATTRIBUTES security{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    HANDLE readEnd = nullptr;
    HANDLE writeEnd = nullptr;
    if (!CreatePipe(&readEnd, &writeEnd, &security, kPipeBuffer)) return outcome;
    // Both ends were created inheritable, but only the write end is meant for the child.
    SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);

    // The leading blank gives the child an empty program-name token.
    std::string commandLine = " " + arguments.Text();
    std::vector<char> commandBuffer(commandLine.begin(), commandLine.end());
    commandBuffer.push_back('\0');
    std::string environment = EnvironmentBlock(defaults);

    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES | STARTF_USESHOWWINDOW;
    startup.wShowWindow = SW_HIDE;
    startup.hStdInput = nullptr;
    startup.hStdOutput = writeEnd;
    startup.hStdError = writeEnd;
    PROCESS_INFORMATION process{};
    if (!CreateProcessA(program.c_str(), commandBuffer.data(), nullptr, nullptr, TRUE, 0,
                        environment.empty() ? nullptr : &environment[0], nullptr, &startup,
                        &process)) {
        CloseHandle(readEnd);
        CloseHandle(writeEnd);
        return outcome;
    }
    // The child has its own copy by now. Kept open here, this one would stop the pipe from ever
    // counting as broken.
    CloseHandle(writeEnd);
    CloseHandle(process.hThread);

    const bool limited = timeoutMs != 0 && timeoutMs != INFINITE;
    const ULONGLONG deadline = GetTickCount64() + timeoutMs;
    std::vector<char> buffer(kReadChunk);
    DWORD waited = WAIT_TIMEOUT;
    for (;;) {
        DWORD slice = kSlice;
        if (limited) {
            const ULONGLONG now = GetTickCount64();
            if (now >= deadline) break;
            // With 20 ms left the wait is cut from 50 to 20, so the deadline is not overrun by
            // most of a slice.
            if (deadline - now < slice) slice = static_cast<DWORD>(deadline - now);
        }
        waited = WaitForSingleObject(process.hProcess, slice);
        // Draining after the wait matters: once the wait reports the end, this pass still fetches
        // the child's last output before the loop is left.
        Drain(readEnd, buffer, onOutput);
        if (waited != WAIT_TIMEOUT) break;
    }
    if (waited == WAIT_OBJECT_0) {
        outcome.end = ProcessEnd::kEnded;
    } else {
        // Out of time: the tool is ended rather than left running behind the job.
        TerminateProcess(process.hProcess, 1);
        // Termination is asynchronous; without this wait GetExitCodeProcess could still report the
        // process as active.
        WaitForSingleObject(process.hProcess, INFINITE);
        outcome.end = ProcessEnd::kTimedOut;
    }
    DWORD exitCode = 0;
    GetExitCodeProcess(process.hProcess, &exitCode);
    outcome.exitCode = exitCode;
    outcome.processId = process.dwProcessId;
    CloseHandle(process.hProcess);
    CloseHandle(readEnd);
    return outcome;
}

}  // namespace platform

}  // namespace qm::training

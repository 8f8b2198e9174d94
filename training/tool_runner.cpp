/*
 * Passes a tool to the platform layer, turns its byte stream into a bounded text and hands that
 * text to the caller, the trace and the main window's sink. RunToolReport does the work, and both
 * RunTool forms end in it. While the child runs, each piece read goes to an OutputCollector and,
 * if there is an observer, through a line splitter as well. Only after the run is the collected
 * text appended, traced and posted. The time limit is merely stored here: a run obeys the
 * timeoutMs its caller passes.
 */
#include "training/tool_runner.h"

#include <atomic>
#include <cstdio>

#include "training/tool_process.h"
#include "training/train_events.h"

namespace qm::training {

namespace {

constexpr size_t kChunk = 102400;
const char kSeparator[] = "=====================================\n\n";

std::atomic<bool> g_trace{true};
std::atomic<uint32_t> g_toolTimeLimitMs{30u * 60u * 1000u};

// Turns the raw output into text: chunk by chunk at fixed stream positions,
// so the result does not depend on how the reads happened to fall, and keeps
// the head and the tail of a long output.
class OutputCollector {
public:
    // A read may begin or end anywhere in a chunk, so each pass takes no more than the current
    // chunk still lacks, and one afterNul_ flag is enough. With position_ at 102 390 and 30 bytes
    // arriving, the first pass takes 10 and the second, in the next chunk, 20.
    void Add(const char *data, size_t size) {
        while (size > 0) {
            const size_t inChunk = kChunk - static_cast<size_t>(position_ % kChunk);
            const size_t take = size < inChunk ? size : inChunk;
            if (!afterNul_) {
                size_t text = 0;
                while (text < take && data[text] != '\0') ++text;
                Keep(data, text);
                afterNul_ = text < take;
            }
            // Bytes skipped after a NUL count here too; otherwise every later chunk limit would
            // shift.
            position_ += take;
            data += take;
            size -= take;
            if (position_ % kChunk == 0) afterNul_ = false;
        }
    }

    // Good for one call, since head_ is moved out. Up to 327 680 kept bytes (head plus tail)
    // nothing is dropped, and the two parts join without a note.
    std::string Text() {
        if (tail_.size() > kToolOutputTail) {
            dropped_ += tail_.size() - kToolOutputTail;
            tail_.erase(0, tail_.size() - kToolOutputTail);
        }
        std::string text = std::move(head_);
        if (dropped_ > 0)
            text += "\n[... " + std::to_string(dropped_) + " bytes of output left out ...]\n";
        text += tail_;
        return text;
    }

private:
    void Keep(const char *data, size_t size) {
        const size_t toHead = head_.size() < kToolOutputHead ? kToolOutputHead - head_.size() : 0;
        const size_t first = size < toHead ? size : toHead;
        head_.append(data, first);
        tail_.append(data + first, size - first);
        // Trimming waits until the tail exceeds twice its size, so the erase, which moves the
        // remaining bytes, does not run on every read.
        if (tail_.size() > 2 * kToolOutputTail) {
            const size_t drop = tail_.size() - kToolOutputTail;
            tail_.erase(0, drop);
            dropped_ += drop;
        }
    }

    uint64_t position_ = 0;
    bool afterNul_ = false;
    std::string head_;
    std::string tail_;
    uint64_t dropped_ = 0;
};

void Trace(const std::string &argumentText, const std::string &outputText) {
    if (!g_trace.load()) return;
    std::fputs(kSeparator, stdout);
    std::fprintf(stdout, "%s\n", argumentText.c_str());
    std::fwrite(outputText.data(), 1, outputText.size(), stdout);
    std::fputs("\n", stdout);
    std::fputs(kSeparator, stdout);
    std::fflush(stdout);
}

}  // namespace

ToolRunReport RunToolReport(const std::string &programPath, const ToolArguments &arguments,
                            std::string &outputText, uint32_t timeoutMs,
                            const ToolLineObserver &onLine, bool toWindow) {
    ToolRunReport report;
    const ToolArguments passed = arguments.Limited(kToolArgumentLimit);
    OutputCollector collector;
    std::string partLine;
    const platform::ProcessOutcome outcome =
        platform::RunProcess(programPath, passed, {{"OMP_THREAD_LIMIT", "1"}}, timeoutMs,
                             [&](const char *data, size_t size) {
                                 collector.Add(data, size);
                                 if (!onLine) return;
                                 // The observer gets the raw bytes, even those the collector skips
                                 // after a NUL. A line split over two reads waits in partLine.
                                 for (size_t i = 0; i < size; ++i) {
                                     if (data[i] != '\n') {
                                         partLine += data[i];
                                         continue;
                                     }
                                     if (!partLine.empty() && partLine.back() == '\r')
                                         partLine.pop_back();
                                     onLine(partLine);
                                     partLine.clear();
                                 }
                             });
    // A last line without a newline reaches the observer only here.
    if (onLine && !partLine.empty()) onLine(partLine);
    if (outcome.end == platform::ProcessEnd::kNotStarted) return report;

    report.started = true;
    report.timedOut = outcome.end == platform::ProcessEnd::kTimedOut;
    report.exitCode = outcome.exitCode;
    report.processId = report.timedOut ? 0 : outcome.processId;
    outputText += collector.Text();
    // The trace shows the full argument text, even where the child got a shortened one, and
    // outputText including what the caller already had in it.
    Trace(arguments.Text(), outputText);
    if (toWindow && !outputText.empty()) {
        if (auto window = MainWindowSink()) window->PostToolOutput(outputText);
    }
    return report;
}

uint32_t RunTool(const std::string &programPath, const ToolArguments &arguments,
                 std::string &outputText, uint32_t timeoutMs, uint32_t *exitCode) {
    const ToolRunReport report = RunToolReport(programPath, arguments, outputText, timeoutMs);
    // *exitCode keeps its old value when the tool did not start. After a timeout it is written
    // although the returned id is 0.
    if (exitCode != nullptr && report.started) *exitCode = report.exitCode;
    return report.processId;
}

uint32_t RunTool(const std::string &programPath, const std::string &argumentText,
                 std::string &outputText, uint32_t timeoutMs, uint32_t *exitCode) {
    return RunTool(programPath, ToolArguments::Split(argumentText), outputText, timeoutMs,
                   exitCode);
}

void SetToolTrace(bool enabled) {
    g_trace.store(enabled);
}

uint32_t ToolTimeLimitMs() {
    return g_toolTimeLimitMs.load();
}

void SetToolTimeLimitMs(uint32_t limitMs) {
    g_toolTimeLimitMs.store(limitMs);
}

}  // namespace qm::training

// The tool runner against a stand-in tool: arguments, environment, folder,
// output collection and posting, and tools that fail, flood or never end.
#include "training/tool_runner.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <memory>
#include <string>

#include "tests/support/program_folder.h"
#include "training/train_events.h"

using namespace qm::training;

namespace {

// Each test gets its own sink, set as the main window's for its duration, so the texts a run posts
// can be checked next to what the run returns.
class ToolRunnerTest : public testing::Test {
protected:
    void SetUp() override {
        SetToolTrace(false);
        SetMainWindowSink(sink);
    }
    void TearDown() override { SetMainWindowSink(nullptr); }

    // Starts from an empty text, so the result is what this one run collected. The process id and
    // exit code stay in the fixture for the test to check.
    std::string Run(const std::string &format, const std::vector<std::string> &fillers,
                    uint32_t timeoutMs = kToolWaitForever) {
        std::string output;
        pid = RunTool(FAKE_TOOL, ToolArguments::Format(format, fillers), output, timeoutMs,
                      &exitCode);
        return output;
    }

    std::shared_ptr<RecordingSink> sink = std::make_shared<RecordingSink>();
    uint32_t pid = 0;
    // A value no test expects: a check for 0 or 3 passes only if the run really stored the tool's
    // exit code.
    uint32_t exitCode = 12345;
};

// The text the tests expect from the tool's "write" command: a to z over and over, so 3 gives
// "abc" and 28 ends in "zab".
std::string Alphabet(size_t count) {
    std::string text;
    for (size_t i = 0; i < count; ++i) text += static_cast<char>('a' + i % 26);
    return text;
}

}  // namespace

TEST_F(ToolRunnerTest, FillersWithBlanksStayOneArgument) {
    EXPECT_EQ(Run("args --model=%s -l %s --psm %d", {"/a b/c d.traineddata", "eng", "8"}),
              "[--model=/a b/c d.traineddata]\n[-l]\n[eng]\n[--psm]\n[8]\n");
    EXPECT_NE(pid, 0u);
    EXPECT_EQ(exitCode, 0u);
}

TEST_F(ToolRunnerTest, PlainArgumentTextIsSplitAtBlanks) {
    std::string output = "earlier\n";
    // The text already in the output stays in front, and the two blanks after "args" make no empty
    // argument.
    EXPECT_NE(RunTool(FAKE_TOOL, "args  one two", output, kToolNoTimeLimit), 0u);
    EXPECT_EQ(output, "earlier\n[one]\n[two]\n");
}

TEST_F(ToolRunnerTest, ChildGetsOnlyTheFirst2048BytesOfTheArgumentText) {
    const std::string longArgument = std::string(2500, 'x');
    const std::string output = Run("args %s", {longArgument});
    // "args " takes 5 bytes of the 2048.
    EXPECT_EQ(output, "[" + std::string(2043, 'x') + "]\n");
}

TEST_F(ToolRunnerTest, ChildSeesEnvironmentAndCurrentFolder) {
    setenv("QM_RUNNER_PROBE", "seen value", 1);
    EXPECT_EQ(Run("env QM_RUNNER_PROBE", {}), "seen value");
    // With the variable unset here the tool must see 1; a value set by the caller, 2 below, must
    // reach it unchanged.
    unsetenv("OMP_THREAD_LIMIT");
    EXPECT_EQ(Run("env OMP_THREAD_LIMIT", {}), "1");
    setenv("OMP_THREAD_LIMIT", "2", 1);
    EXPECT_EQ(Run("env OMP_THREAD_LIMIT", {}), "2");
    unsetenv("OMP_THREAD_LIMIT");
    ASSERT_EQ(chdir("/tmp"), 0);
    EXPECT_EQ(Run("cwd", {}), "/tmp");
}

TEST_F(ToolRunnerTest, StandardErrorJoinsStandardOutputInOrder) {
    EXPECT_EQ(Run("both", {}), "out1\nerr\nout2\n");
}

TEST_F(ToolRunnerTest, OutputLargerThanThePipeIsCollectedWhole) {
    // More than a pipe holds by default on Linux (65536 bytes). A runner that read only after the
    // tool's exit would wait forever, as the tool blocks in its write.
    const std::string output = Run("write %d", {"200000"});
    EXPECT_EQ(output, Alphabet(200000));
    EXPECT_NE(pid, 0u);
}

TEST_F(ToolRunnerTest, FloodKeepsHeadAndTailWithANote) {
    const size_t total = 3 * 1000 * 1000;
    const std::string output = Run("write %d", {std::to_string(total)});
    const std::string all = Alphabet(total);
    // The 100 bytes leave room for the note between head and tail.
    ASSERT_LT(output.size(), kToolOutputHead + kToolOutputTail + 100);
    EXPECT_EQ(output.substr(0, kToolOutputHead), all.substr(0, kToolOutputHead));
    EXPECT_EQ(output.substr(output.size() - kToolOutputTail), all.substr(total - kToolOutputTail));
    const std::string note = "[... " + std::to_string(total - kToolOutputHead - kToolOutputTail) +
                             " bytes of output left out ...]";
    EXPECT_NE(output.find(note), std::string::npos);
}

TEST_F(ToolRunnerTest, NulEndsTheTextOfItsChunk) {
    EXPECT_EQ(Run("nul", {}), "before");
}

TEST_F(ToolRunnerTest, NonZeroExitIsCollectedLikeAnyOther) {
    EXPECT_EQ(Run("exit 3", {}), "bye");
    EXPECT_NE(pid, 0u);
    EXPECT_EQ(exitCode, 3u);
    EXPECT_EQ(sink->ToolOutputs(), (std::vector<std::string>{"bye"}));
}

TEST_F(ToolRunnerTest, MissingProgramChangesNothing) {
    // Neither value is a default, so the checks below show that a failed start writes to neither;
    // the returned 0 reports it.
    std::string output = "kept";
    uint32_t code = 77;
    EXPECT_EQ(RunTool("/no/such/program", "x", output, kToolWaitForever, &code), 0u);
    EXPECT_EQ(output, "kept");
    EXPECT_EQ(code, 77u);
    EXPECT_TRUE(sink->ToolOutputs().empty());
}

TEST_F(ToolRunnerTest, PostsTheWholeTextOnlyOnceThereIsSome) {
    std::string output;
    RunTool(FAKE_TOOL, "write 0", output, kToolWaitForever);
    EXPECT_TRUE(sink->ToolOutputs().empty());
    RunTool(FAKE_TOOL, "write 3", output, kToolWaitForever);
    RunTool(FAKE_TOOL, "write 0", output, kToolWaitForever);
    // All three runs share one output. The first leaves it empty and posts nothing; the third adds
    // nothing but posts the "abc" already there again.
    EXPECT_EQ(sink->ToolOutputs(), (std::vector<std::string>{"abc", "abc"}));
}

TEST_F(ToolRunnerTest, ToolThatNeverEndsIsEndedAfterTheTimeLimit) {
    const auto start = std::chrono::steady_clock::now();
    std::string output;
    const ToolRunReport report =
        RunToolReport(FAKE_TOOL, ToolArguments::Split("hang"), output, 300);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
    EXPECT_TRUE(report.started);
    EXPECT_TRUE(report.timedOut);
    // No process id is reported after a timeout although the tool did start, so the test takes the
    // id from what the tool printed.
    EXPECT_EQ(report.processId, 0u);
    // What it wrote before is kept; the process is gone.
    const int child = std::atoi(output.c_str());
    ASSERT_GT(child, 0);
    // Signal 0 delivers nothing and only asks whether the process exists. A child ended but not
    // yet waited for would still count as existing, so this also shows it was reaped.
    EXPECT_EQ(kill(child, 0), -1);
}

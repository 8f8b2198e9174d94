// quillmark-cli train: the job's result as exit status, paths relative to the
// caller's folder, progress and tool output on the terminal. One test, since
// every run works in the built program folder's single workspace.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <string>

#include "base/whole_file.h"
#include "tests/support/glyph_render.h"
#include "trainer/sample_library.h"

using namespace qm::trainer;

namespace fs = std::filesystem;

namespace {

struct CliRun {
    int status;
    std::string output;
};

CliRun RunCli(const std::string &arguments, const std::string &subcommand = "train") {
    const std::string command =
        std::string("'") + QUILLMARK_CLI + "' " + subcommand + " " + arguments + " 2>&1";
    CliRun run{-1, ""};
    std::FILE *pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return run;
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) run.output.append(buffer, n);
    const int status = pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

}  // namespace

TEST(CliTrain, ReportsTheJobResultAsExitStatus) {
    const std::string work = testing::TempDir() + "cli train " + std::to_string(getpid());
    fs::create_directories(work);
    fs::current_path(work);
    ASSERT_TRUE(WriteSampleFile("samples.txt", RenderSamples("ABCDE", TwoFonts())));
    ASSERT_TRUE(WriteSampleFile("broken.txt", {{"zz$1$0.0.1$0", "a"}}));

    struct Case {
        const char *arguments;
        int status;
        const char *outputHolds;
    };
    const Case cases[] = {
        {"--samples samples.txt", 64, "--out FILE.traineddata are required"},
        {"--samples samples.txt --out x.traineddata --mode deep", 64, "legacy or lstm"},
        {"--samples samples.txt --out x.traineddata --psm 13", 64, "from 0 to 12"},
        {"--samples samples.txt --out x.traineddata --iterations 0", 64, "from 1 to 100000"},
        {"--samples samples.txt --out x.traineddata --iterations 10x", 64, "from 1 to 100000"},
        {"--samples samples.txt --out x.traineddata --lines rows,glyphs", 64, "rows, composed"},
        {"--samples missing.txt --out x.traineddata", 1, "no samples"},
        {"--samples broken.txt --out x.traineddata", 1, "failed with result 1"},
        {"--samples samples.txt --out 'no folder/x.traineddata' --psm 6", 9, "Writing normproto"},
        {"--samples samples.txt --out out.traineddata --psm 6", 0, "30%"},
    };
    for (const Case &c : cases) {
        const CliRun run = RunCli(c.arguments);
        EXPECT_EQ(run.status, c.status) << c.arguments << "\n" << run.output;
        EXPECT_NE(run.output.find(c.outputHolds), std::string::npos) << c.arguments << "\n"
                                                                     << run.output;
    }
    EXPECT_GT(fs::file_size(work + "/out.traineddata"), 1000u);
    fs::current_path(testing::TempDir());
    fs::remove_all(work);
}

// A screen labelled by its text, trained and a new line of the face read back:
// the punctuation and the descenders are learnt where they stand.
TEST(CliTrain, PunctuationAndDescendersLearntAtTheirPlaceReadBackInALine) {
    const std::string work = testing::TempDir() + "cli placed " + std::to_string(getpid());
    fs::create_directories(work);
    fs::current_path(work);
    const std::string fixtures = std::string(QM_PLACED_FIXTURES) + "/";
    const CliRun label = RunCli("--image '" + fixtures + "placed_train.png' --text '" + fixtures +
                                    "placed_train.txt' --samples placed.txt",
                                "label");
    ASSERT_EQ(label.status, 0) << label.output;
    SampleTable samples;
    SamplePlaces places;
    ParseSampleFile(qm::base::ReadWholeFile("placed.txt"), samples, &places);
    std::map<std::string, RowPlace> byLabel;
    for (const auto &sample : samples) byLabel[sample.second] = places.at(sample.first);
    EXPECT_EQ(byLabel["."].bottom, 0);
    EXPECT_GT(byLabel[","].bottom, 0);
    EXPECT_LT(byLabel[","].top, 0);
    for (const char *descender : {"g", "p", "y", "j", "q"})
        EXPECT_GT(byLabel[descender].bottom, 1) << descender;

    const CliRun train = RunCli("--samples placed.txt --out placed.traineddata --psm 6");
    ASSERT_EQ(train.status, 0) << train.output;
    const CliRun read = RunCli(
        "--dict placed.traineddata --image '" + fixtures + "placed_line.png' --psm 7", "recognize");
    ASSERT_EQ(read.status, 0) << read.output;
    EXPECT_EQ(read.output.substr(0, read.output.find_last_not_of(" \n") + 1),
              "jay, gap; pug. quip, 7 pigs.");
}

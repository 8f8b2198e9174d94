// quillmark-cli evaluate, run as a user runs it, on a picture whose text file
// holds two known errors.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>
#include <string>

#include "tests/testing/testing_support.h"

namespace fs = std::filesystem;

namespace {

// Runs the evaluate command as a child process through the shell and checks its exit status,
// standard output and error text. The suite set-up draws one picture and writes good and unusable
// input files beside it; the tests then only build argument strings from these shared paths and
// pass them to the runner. Each run overwrites the same error file in that folder, so runs must
// follow one another.
struct CliRun {
    int status = -1;
    std::string out;
    std::string err;
};

// The pipe carries standard output only, so error text goes to a file and the two can be checked
// apart. The shell splits the arguments at blanks.
CliRun RunCli(const std::string &arguments, const fs::path &folder) {
    CliRun run;
    const fs::path errors = folder / "stderr.txt";
    const std::string command =
        std::string(QM_CLI_PROGRAM) + " evaluate " + arguments + " 2>" + errors.string();
    FILE *pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return run;
    char buffer[256];
    size_t n = 0;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) run.out.append(buffer, n);
    // Waits for the child to end, so the error file is complete when it is read below.
    const int status = pclose(pipe);
    // A child ended by a signal has no exit code; -1 lies outside 0 to 255 and so matches no
    // expected status.
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.err = ReadFile(errors);
    return run;
}

// Dark text on white paper in two rows; the text file says "HELL0" and "ABD"
// where the picture shows HELLO and ABC: edit distance 2 on 15 characters.
class CliEvaluate : public ::testing::Test {
protected:
    // Runs once before the first test of the suite, so the tests share these files and must leave
    // them unchanged.
    static void SetUpTestSuite() {
        folder = FreshFolder("cli_evaluate");
        cv::Mat page(310, 680, CV_8UC3, cv::Scalar(255, 255, 255));
        cv::putText(page, "HELLO 2026", cv::Point(20, 80), cv::FONT_HERSHEY_DUPLEX, 1.5,
                    cv::Scalar(0, 0, 0), 2, cv::LINE_AA);
        cv::putText(page, "ABC 123", cv::Point(20, 200), cv::FONT_HERSHEY_DUPLEX, 1.5,
                    cv::Scalar(0, 0, 0), 2, cv::LINE_AA);
        cv::imwrite((folder / "page.png").string(), page);
        WriteFile(folder / "page.txt", "HELL0 2026\n\nABD 123\n");
        // The byte E9 followed by a line break is not valid UTF-8, which gives the error case its
        // bad first line.
        WriteFile(folder / "latin1.txt", "caf\xE9\n");
        WriteFile(folder / "blank.txt", "  \n\n");
        WriteFile(folder / "not.traineddata", "plain text");
        dict = folder / "screen.v2.traineddata";
        fs::copy_file(fs::path(QM_TEST_TESSDATA) / "eng.traineddata", dict);
    }
    // The result ends with a blank so that a test can append further options directly.
    static std::string Args(const fs::path &dictPath, const std::string &text = "page.txt") {
        return "--dict " + dictPath.string() + " --image " + (folder / "page.png").string() +
               " --text " + (folder / text).string() + " --method 1 ";
    }
    static fs::path folder, dict;
};

fs::path CliEvaluate::folder;
fs::path CliEvaluate::dict;

}  // namespace

TEST_F(CliEvaluate, FiguresOfAPictureWithTwoKnownErrors) {
    const CliRun run = RunCli(Args(dict), folder);
    ASSERT_EQ(run.status, 0) << run.err;
    // Blanks do not count: 9 characters in the first row and 6 in the second make 15, and 1 - 2/15
    // rounds to 0.8667. Each listed error gives the text file's character first, then the one
    // read.
    EXPECT_EQ(run.out,
              "screen.v2: 0.8667 character accuracy, 15 characters, edit distance 2\n"
              "  0 → O ×1\n"
              "  D → C ×1\n");
}

TEST_F(CliEvaluate, AgainstTheStockModelGivesItsFiguresToo) {
    const CliRun run = RunCli(Args(dict) + "--against eng", folder);
    ASSERT_EQ(run.status, 0) << run.err;
    // The leading line break requires the stock figures to start a line of their own after the
    // first result. They equal the first ones because the dictionary is a copy of eng.
    EXPECT_NE(
        run.out.find("\nstock eng: 0.8667 character accuracy, 15 characters, edit distance 2\n"),
        std::string::npos)
        << run.out;
}

TEST_F(CliEvaluate, ExitStatusNamesWhatItCannotUse) {
    // Status 2 stands for arguments that are missing or out of range, 1 for files or contents that
    // cannot be used.
    const struct {
        std::string arguments;
        int status;
        std::string says;
    } cases[] = {
        {"--image x.png --text t.txt", 2, "are required"},
        {Args(dict) + "--against fra", 2, "--against takes eng or chi_sim"},
        {Args(dict) + "--psm 13", 2, "--psm takes"},
        {Args(dict, "missing.txt"), 1, "cannot read text"},
        {Args(dict, "latin1.txt"), 1, "line 1"},
        {Args(dict, "blank.txt"), 1, "holds no row"},
        {"--dict " + dict.string() + " --image " + (folder / "none.png").string() + " --text " +
             (folder / "page.txt").string(),
         1, "cannot read picture"},
        {Args(folder / "not.traineddata"), 1,
         "cannot be loaded: it is not a Tesseract language file"},
        {Args(folder / "none.traineddata"), 1, "cannot be loaded: the file does not exist"},
        {Args(dict) + "--oem 0", 1, "holds no legacy classifier"},
    };
    for (const auto &c : cases) {
        const CliRun run = RunCli(c.arguments, folder);
        EXPECT_EQ(run.status, c.status) << c.arguments;
        EXPECT_NE(run.err.find(c.says), std::string::npos) << c.arguments << "\n" << run.err;
        // Tesseract's own hint, wrong for a file the user names, stays out.
        EXPECT_EQ(run.err.find("TESSDATA_PREFIX"), std::string::npos) << c.arguments << "\n"
                                                                      << run.err;
    }
}

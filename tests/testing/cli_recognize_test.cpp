// quillmark-cli recognize, run as a user runs it.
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

// A status of -1 means that the program could not be started or did not exit normally, so it
// matches no expected status.
struct CliRun {
    int status = -1;
    std::string out;
};

// Returns the exit status and the standard output; error messages are thrown away, so these tests
// tell failures apart by status alone. The arguments reach the shell unquoted and must hold no
// blanks inside a path.
CliRun RunCli(const std::string &arguments) {
    CliRun run;
    const std::string command =
        std::string(QM_CLI_PROGRAM) + " recognize " + arguments + " 2>/dev/null";
    FILE *pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return run;
    char buffer[256];
    size_t n = 0;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) run.out.append(buffer, n);
    const int status = pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

// Dark text on white paper, 680 x 310, two lines.
class CliRecognize : public ::testing::Test {
protected:
    // Runs once for the suite. The baselines at y = 80 and y = 200 leave room to cut between the
    // two lines, which the ranges and the view in the tests rely on.
    static void SetUpTestSuite() {
        folder = FreshFolder("cli_recognize");
        cv::Mat page(310, 680, CV_8UC3, cv::Scalar(255, 255, 255));
        cv::putText(page, "HELLO 2026", cv::Point(20, 80), cv::FONT_HERSHEY_DUPLEX, 1.5,
                    cv::Scalar(0, 0, 0), 2, cv::LINE_AA);
        cv::putText(page, "ABC 123", cv::Point(20, 200), cv::FONT_HERSHEY_DUPLEX, 1.5,
                    cv::Scalar(0, 0, 0), 2, cv::LINE_AA);
        cv::imwrite((folder / "page.png").string(), page);
        // Its own file name: the test copy in the program folder is named after it.
        dict = folder / (folder.filename().string() + ".traineddata");
        fs::copy_file(fs::path(QM_TEST_TESSDATA) / "eng.traineddata", dict);
    }
    // The trailing blank lets a test append its options directly.
    static std::string Base() {
        return "--dict " + dict.string() + " --image " + (folder / "page.png").string() +
               " --method 1 ";
    }
    static fs::path folder, dict;
};

fs::path CliRecognize::folder;
fs::path CliRecognize::dict;

}  // namespace

// The range is left, top, right, bottom: 0,150,680,310 starts below the first line's baseline at
// 80 and so holds only the second line. The whitelist then leaves "123" of it. The view of 680x120
// keeps just the first line.
TEST_F(CliRecognize, PrintsTheRecognisedText) {
    const struct {
        std::string options;
        std::string expected;
    } cases[] = {
        {"", "HELLO 2026\nABC 123\n"},
        {"--range 0,150,680,310", "ABC 123\n"},
        {"--range 0,150,680,310 --whitelist 0123456789", "123\n"},
        {"--view 680x120 --psm 7", "HELLO 2026\n"},
    };
    for (const auto &c : cases) {
        const CliRun run = RunCli(Base() + c.options);
        EXPECT_EQ(run.status, 0) << c.options;
        EXPECT_EQ(run.out, c.expected) << c.options;
    }
}

// Checks that the output starts with the first word's object. The coordinates themselves are not
// compared, as they depend on the engine's boxes.
TEST_F(CliRecognize, SecondCommandPrintsWordsWithPositions) {
    const CliRun run = RunCli(Base() + "--cmd 1 --level 3 --range 0,0,680,120 --psm 7");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out.find("[{\"text\":\"HELLO\",\"left\":"), 0u) << run.out;
}

// No picture is given, yet the run must succeed, so the snippet has to come from the options
// alone. The dictionary's bare name, psm 7 and oem 3 go to createOcr; the range, method 0,
// threshold 150 and maximum 255 go to ocrTextEx in that order. Lines end with CR LF.
TEST_F(CliRecognize, SnippetInsteadOfRecognition) {
    const CliRun run = RunCli(
        "--dict /fonts/dict.traineddata --snippet --psm 7 --oem 3 "
        "--range 10,20,110,60 --method 0 --threshold 150 --max 255");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out,
              "local handle = createOcr(\"dict\",7,3)\r\nif handle ~= 0 then\r\n\tlocal text = "
              "ocrTextEx(handle,10,20,110,60,0,150,255)\r\n\tif text ~= nil then\r\n\t\t"
              "print(\"ret=>\"..text)\r\n\tend\r\n\treleaseOcr(handle)\r\nend\r\n");
}

// Status 2 covers missing, unknown or malformed options, such as a range with three numbers
// instead of four. Status 1 covers files that are named but cannot be used.
TEST_F(CliRecognize, RefusesWhatItCannotUse) {
    const struct {
        std::string arguments;
        int status;
    } cases[] = {
        {"--image x.png", 2},
        {"--dict d.traineddata", 2},
        {Base() + "--psm 13", 2},
        {Base() + "--cmd 2", 2},
        {Base() + "--range 1,2,3", 2},
        {Base() + "--bogus", 2},
        {"--dict d.traineddata --image " + (folder / "missing.png").string(), 1},
        {"--dict " + (folder / "none.traineddata").string() + " --image " +
             (folder / "page.png").string(),
         1},
    };
    for (const auto &c : cases) EXPECT_EQ(RunCli(c.arguments).status, c.status) << c.arguments;
}

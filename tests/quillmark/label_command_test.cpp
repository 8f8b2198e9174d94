// quillmark-cli label, run as a program on a screen rendered by a browser
// in a terminal face (tests/fixtures/guided_cut/unifont_terminal).
#include <gtest/gtest.h>
#include <json/reader.h>
#include <json/value.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <opencv2/core.hpp>
#include <opencv2/core/core.hpp>
#include <opencv2/imgcodecs.hpp>
#include <set>

#include "imaging/glyph_text.h"
#include "tests/support/temp_folder_fixture.h"

namespace {

const std::string kScreen = std::string(QM_GUIDED_FIXTURES) + "/unifont_terminal.png";
const std::string kScreenText = std::string(QM_GUIDED_FIXTURES) + "/unifont_terminal.txt";

// A library written earlier: its first and last entries sort before and after
// any glyph text of the screen.
const char kEarlier[] =
    "[\n"
    "   {\n"
    "      \"desc\" : \"00$1$0.0.0$1\",\n"
    "      \"name\" : \"first\"\n"
    "   },\n"
    "   {\n"
    "      \"desc\" : \"zz$1$0.0.0$1\",\n"
    "      \"name\" : \"last\"\n"
    "   }\n"
    "]\n";

// Runs the program through the shell and keeps its exit status, standard output and standard error
// apart. The commands built by Args name the same samples.txt in the test's folder, so a second
// Run within a test meets the library the first one left.
class LabelCommand : public TempFolderTest {
protected:
    struct Result {
        // Stays distinct from the program's own codes, 0 to 3 in these tests, and is also what Run
        // reports when the program was ended by a signal.
        int status = -1;
        std::string out;
        std::string err;
    };

    Result Run(const std::string &arguments) {
        // The arguments go to the shell as they are, so Args puts the quotes around its paths.
        // Both output files are overwritten by each run, which is why Run reads them before it
        // returns.
        const std::string command = std::string("'") + QM_CLI_PATH + "' label " + arguments +
                                    " >'" + PathOf("out") + "' 2>'" + PathOf("err") + "'";
        const int raw = std::system(command.c_str());
        Result r;
        // system returns a wait status, not the exit code: on Linux, exit code 3 arrives as 768
        // and has to be unpacked.
        r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        r.out = Read(PathOf("out"));
        r.err = Read(PathOf("err"));
        return r;
    }

    // extra follows the closing quote directly, so it must begin with a space, as in " --method
    // 8".
    std::string Args(const std::string &image, const std::string &text,
                     const std::string &extra = std::string()) {
        return "--image '" + image + "' --text '" + text + "' --samples '" + PathOf("samples.txt") +
               "'" + extra;
    }

    // Returns the path it wrote, so that a call can stand inside Args.
    std::string TextFile(const std::string &name, const std::string &bytes) {
        Write(PathOf(name), bytes);
        return PathOf(name);
    }
};

Json::Value ParseJson(const std::string &text) {
    Json::Value root;
    // An EXPECT, because the ASSERT macros return without a value and so cannot be used in a
    // function that returns one.
    EXPECT_TRUE(Json::Reader().parse(text, root)) << text;
    return root;
}

TEST_F(LabelCommand, AddsEveryGlyphOfTheScreenOnce) {
    const Result r = Run(Args(kScreen, kScreenText));
    ASSERT_EQ(r.status, 0) << r.err;
    // Each line gives the row number, the number of glyphs without spaces, and the text. For the
    // first row that is 12 in "user@host:~$", 2 in "ls" and 2 in "-l", together 16.
    EXPECT_EQ(r.out,
              "1 16 user@host:~$ ls -l\n"
              "2 10 total 8 = 1+7\n"
              "3 13 drwx 2 root i18n\n");
    // A terminal face draws every character alike wherever it stands: one
    // sample per character typed, each a glyph no wider than its cell.
    const Json::Value root = ParseJson(Read(PathOf("samples.txt")));
    ASSERT_TRUE(root.isArray());
    std::set<std::string> expected;
    // The three rows joined without their spaces: 16 + 10 + 13 = 39 glyphs, which the set reduces
    // to 25 different characters.
    for (const char c : std::string("user@host:~$ls-ltotal8=1+7drwx2rooti18n"))
        expected.insert(std::string(1, c));
    std::set<std::string> labels;
    for (const Json::Value &sample : root) {
        labels.insert(sample["name"].asString());
        const std::optional<qm::imaging::GlyphMatrix> glyph =
            qm::imaging::DecodeGlyphText(sample["desc"].asString());
        ASSERT_TRUE(glyph) << sample["desc"].asString();
        EXPECT_LE(glyph->width, 8) << sample["name"].asString();
    }
    EXPECT_EQ(labels, expected);
    // The set of labels would hide a character stored twice; comparing the number of samples
    // brings it out.
    EXPECT_EQ(root.size(), expected.size());

    // Again: nothing new, the same file.
    const std::string first = Read(PathOf("samples.txt"));
    EXPECT_EQ(Run(Args(kScreen, kScreenText)).status, 0);
    EXPECT_EQ(Read(PathOf("samples.txt")), first);
}

TEST_F(LabelCommand, LeavesOutADrawingTypedAsTwoLookAlikesAndAddsTheRest) {
    // Many faces draw "I" and "l" alike; this one does not, yet its "l" typed
    // as "I" must not teach either character the other's drawing.
    const Result r = Run(Args(
        kScreen, TextFile("alike.txt", "user@host:~$ ls -I\ntotal 8 = 1+7\ndrwx 2 root i18n\n")));
    // Look-alikes do not stop the labelling: the status is 0, and the drawing left out is only
    // reported on standard error.
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("row 1 \"user@host:~$ ls -I\": \"I\" has the same pixels as \"l\" in "
                         "row 1 \"user@host:~$ ls -I\"; many faces draw the two alike, so that "
                         "drawing is left out"),
              std::string::npos)
        << r.err;
    std::set<std::string> labels;
    for (const Json::Value &sample : ParseJson(Read(PathOf("samples.txt"))))
        labels.insert(sample["name"].asString());
    std::set<std::string> expected;
    // The screen's characters with each "l" and "I" taken out: "ls" leaves "s" and "total" leaves
    // "tota". The "l" typed correctly elsewhere goes too, since it is the same drawing.
    for (const char c : std::string("user@host:~$s-tota8=1+7drwx2rooti18n"))
        expected.insert(std::string(1, c));
    EXPECT_EQ(labels, expected);
}

TEST_F(LabelCommand, KeepsEachGlyphsPlaceAndEachRowDarkOnLightBesideTheLibrary) {
    // Light text on dark: the kept rows are turned dark on light.
    const std::string screen = std::string(QM_GUIDED_FIXTURES) + "/dseg14_hud.png";
    const std::string text = std::string(QM_GUIDED_FIXTURES) + "/dseg14_hud.txt";
    for (int pass = 0; pass < 2; ++pass) ASSERT_EQ(Run(Args(screen, text)).status, 0);

    const Json::Value root = ParseJson(Read(PathOf("samples.txt")));
    std::map<std::string, Json::Value> places;
    // The map keeps one place for each character. Its top and bottom count pixel rows from the
    // baseline, with negative values above it, so a smaller number stands higher on the screen.
    for (const Json::Value &sample : root) places[sample["name"].asString()] = sample["place"];
    // Capitals stand on the baseline (segments may end a row short), the point
    // sits on it, the colon above it.
    EXPECT_LE(std::abs(places["H"]["bottom"].asInt()), 1);
    EXPECT_EQ(places["."]["bottom"].asInt(), 0);
    EXPECT_LE(places["."]["top"].asInt(), 0);
    // Together with the check before it, this keeps the top of the point between -3 and 0: a small
    // mark resting on the baseline.
    EXPECT_GE(places["."]["top"].asInt(), -3);
    EXPECT_LT(places[":"]["bottom"].asInt(), 0);
    // The capital reaches higher than the colon, hence the smaller number.
    EXPECT_LT(places["H"]["top"].asInt(), places[":"]["top"].asInt());

    // Labelled twice, each row is kept once.
    std::map<std::string, cv::Mat> rows;
    // A kept row is a .txt file with its text and a .png file of the same stem with its picture.
    // The map goes from text to picture, so the test need not know how the files are named.
    for (const auto &entry : std::filesystem::directory_iterator(PathOf("samples.txt.rows")))
        if (entry.path().extension() == ".txt")
            rows[Read(entry.path().string())] =
                cv::imread(entry.path().parent_path() / (entry.path().stem().string() + ".png"),
                           cv::IMREAD_GRAYSCALE);
    ASSERT_EQ(rows.size(), 3u);
    for (const std::string row : {"HP 100/250", "V5.1 SPD 88%", "LVL 07:45"}) {
        const cv::Mat &picture = rows[row];
        // operator[] makes an empty picture for a text that was not kept, and minMaxLoc must not
        // get that far with it.
        ASSERT_FALSE(picture.empty()) << row;
        double darkest = 0, lightest = 0;
        cv::minMaxLoc(picture, &darkest, &lightest);
        EXPECT_LT(darkest, 100) << row;
        // Grey as the screen was, though the view was binarised: the training
        // sets these glyphs at other fractions of a pixel.
        std::set<int> values;
        for (int y = 0; y < picture.rows; ++y)
            for (int x = 0; x < picture.cols; ++x) values.insert(picture.at<unsigned char>(y, x));
        // A binarised picture would hold two values at most, so more than 8 shows that the greys
        // survived.
        EXPECT_GT(values.size(), 8u) << row;
        // Twelve rows of background above and below the ink: all light.
        for (const int y : {0, 11, picture.rows - 12, picture.rows - 1}) {
            // These are the outermost and innermost rows of the two margins: in a picture 40 rows
            // high, rows 0, 11, 28 and 39. The darkest pixel of each must still be light, so no
            // ink reaches into a margin.
            cv::minMaxLoc(picture.row(y), &darkest, &lightest);
            EXPECT_GT(darkest, 150) << row << " row " << y;
        }
    }
}

// Each row also keeps the screen's ink as the labelling's binarisation cut it,
// dark on light like the row: a lower threshold on light text gives more ink.
TEST_F(LabelCommand, KeepsEachRowBinarisedAsItWasLabelled) {
    const std::string screen = std::string(QM_GUIDED_FIXTURES) + "/dseg14_hud.png";
    const std::string text = std::string(QM_GUIDED_FIXTURES) + "/dseg14_hud.txt";
    std::map<std::string, int> inkOf[2];
    const char *binarisations[2] = {"", " --method 0 --threshold 40 --max 255"};
    for (int b = 0; b < 2; ++b) {
        // The rows and the library of the first pass are cleared, so that each count comes from
        // files written under its own binarisation.
        std::filesystem::remove_all(PathOf("samples.txt.rows"));
        std::filesystem::remove(PathOf("samples.txt"));
        ASSERT_EQ(Run(Args(screen, text, binarisations[b])).status, 0) << binarisations[b];
        for (const auto &entry : std::filesystem::directory_iterator(PathOf("samples.txt.rows"))) {
            // Three files share a base name: .txt, .png and .ink.png. Going by the .txt alone
            // visits each row once.
            if (entry.path().extension() != ".txt") continue;
            const std::string base = (entry.path().parent_path() / entry.path().stem()).string();
            const cv::Mat grey = cv::imread(base + ".png", cv::IMREAD_GRAYSCALE);
            const cv::Mat ink = cv::imread(base + ".ink.png", cv::IMREAD_GRAYSCALE);
            ASSERT_FALSE(ink.empty()) << base;
            // Equal sizes are what allow the two pictures to be compared pixel by pixel below.
            ASSERT_EQ(ink.size(), grey.size()) << base;
            int count = 0;
            for (int y = 0; y < ink.rows; ++y)
                for (int x = 0; x < ink.cols; ++x) {
                    // Ink is 0 and background 255. PNG is lossless, so a value in between would
                    // mean that the picture was never binarised.
                    const int v = ink.at<unsigned char>(y, x);
                    ASSERT_TRUE(v == 0 || v == 255) << base << " " << x << "," << y;
                    if (v != 0) continue;
                    ++count;
                    // Ink where the row is darker than its background.
                    EXPECT_LT(grey.at<unsigned char>(y, x), grey.at<unsigned char>(0, 0))
                        << base << " " << x << "," << y;
                }
            // Keyed by the row's text, so that the same row can be found again in the other pass.
            inkOf[b][Read(entry.path().string())] = count;
        }
    }
    ASSERT_EQ(inkOf[0].size(), 3u);
    for (const auto &row : inkOf[0]) {
        EXPECT_GT(row.second, 0) << row.first;
        // If the second pass lacks a row, operator[] supplies a count of 0, which fails here
        // because the first count is above 0.
        EXPECT_GT(inkOf[1][row.first], row.second) << row.first;
    }
}

TEST_F(LabelCommand, AddsToAnEarlierLibraryInItsOrder) {
    // With "00" sorting first and "zz" last, the new samples have to go in between, and neither
    // earlier entry may change by a byte.
    Write(PathOf("samples.txt"), kEarlier);
    // The second row alone, through a range around it.
    const std::string row = TextFile("row.txt", "total 8 = 1+7\r\n");
    // The picture is 190 pixels wide, so the range keeps its full width and cuts it to the rows
    // from 24 to 44.
    const Result r = Run(Args(kScreen, row, " --range 0,24,190,44"));
    ASSERT_EQ(r.status, 0) << r.err;
    // Rows are numbered within the range, so the screen's second row is reported as 1. The
    // carriage return of the text file does not show up in the output.
    EXPECT_EQ(r.out, "1 10 total 8 = 1+7\n");
    const std::string after = Read(PathOf("samples.txt"));
    const std::string earlier = kEarlier;
    // The searched text is 6 characters long: three spaces, the brace, the comma and the newline.
    // Adding 6 puts the split just behind the first entry, so the tail begins with the last one.
    const size_t split = earlier.find("   },\n") + 6;
    EXPECT_EQ(after.substr(0, split), earlier.substr(0, split));
    const std::string tail = earlier.substr(split);
    // Stops the test before the subtraction below, which is unsigned and would wrap around on a
    // shorter file.
    ASSERT_GT(after.size(), tail.size());
    EXPECT_EQ(after.substr(after.size() - tail.size()), tail);
    EXPECT_EQ(ParseJson(after).size(), 2u + 9u);  // "total8=1+7": the "t" twice
}

// The exit codes sort the refusals: 1 for a file that cannot be read or used, 2 for a wrong
// command line, 3 for a text and a picture that do not fit together. Whatever the reason, the
// sample file has to stay as it was.
TEST_F(LabelCommand, RefusesAndLeavesTheLibraryAlone) {
    cv::Mat plain(40, 60, CV_8UC3, cv::Scalar::all(200));
    ASSERT_TRUE(cv::imwrite(PathOf("plain.png"), plain));
    // The screen's whole text, to which one case adds "ls" as a fourth row. This relies on the
    // fixture ending in a newline; otherwise "ls" would only lengthen the third row.
    const std::string rows = Read(kScreenText);
    struct Case {
        std::string name;
        std::string arguments;
        int status;
        std::string message;
    };
    // The text files are written while this table is built, before the first run; none of them is
    // the sample file.
    const Case cases[] = {
        {"no picture", Args(PathOf("missing.png"), kScreenText), 1, "cannot read picture"},
        {"no text", Args(kScreen, PathOf("missing.txt")), 1, "cannot read text"},
        {"text not UTF-8", Args(kScreen, TextFile("latin1.txt", "total 8 \xB1 1+7\n")), 1,
         "line 1: not valid UTF-8"},
        {"a row too many", Args(kScreen, TextFile("more.txt", rows + "ls\n")), 3,
         "the text has 4 rows"},
        {"a row too few",
         Args(kScreen, TextFile("fewer.txt", "user@host:~$ ls -l\ntotal 8 = 1+7\n")), 3,
         "the text has 2 rows"},
        {"a character the row does not hold",
         Args(kScreen,
              TextFile("wrong.txt", "user@host:~$ ls -l\ntotal 8 = 1+7+9\ndrwx 2 root i18n\n")),
         3, "row 2 \"total 8 = 1+7+9\": "},
        {"one drawing typed as two characters",
         Args(kScreen,
              TextFile("twice.txt", "user@host:~$ lz -l\ntotal 8 = 1+7\ndrwx 2 root i18n\n")),
         3, "\"z\" has the same pixels as \"s\""},
        {"a picture of one colour", Args(PathOf("plain.png"), kScreenText), 3,
         "the picture shows no ink"},
        {"a range outside the picture", Args(kScreen, kScreenText, " --range 200,0,300,50"), 2,
         "lies outside the picture, 190x70"},
        {"an upside-down range", Args(kScreen, kScreenText, " --range 50,0,10,50"), 2,
         "--range takes"},
        {"no sample file named", "--image '" + kScreen + "' --text '" + kScreenText + "'", 2,
         "are required"},
        {"a method beyond the list", Args(kScreen, kScreenText, " --method 8"), 2, "--method"},
        {"an unknown option", Args(kScreen, kScreenText, " --rows 1"), 2, "unknown argument"},
    };
    // With an earlier library its bytes must stay the same; without one, a refusal must not leave
    // a new file behind, not even an empty one.
    for (const bool existing : {true, false}) {
        const std::string samples = PathOf("samples.txt");
        // Clears the sample file once for each round, not for each case. On the first round there
        // is nothing to remove, and the failure of the call does not matter.
        std::remove(samples.c_str());
        if (existing) Write(samples, kEarlier);
        for (const Case &c : cases) {
            SCOPED_TRACE(c.name + (existing ? ", earlier library" : ", no library"));
            const Result r = Run(c.arguments);
            EXPECT_EQ(r.status, c.status) << r.err;
            EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
            // No row is announced before the whole text has been accepted: in "wrong.txt" the
            // first row fits, yet nothing is printed for it.
            EXPECT_EQ(r.out, "");
            if (existing)
                EXPECT_EQ(Read(samples), kEarlier);
            else
                EXPECT_FALSE(std::ifstream(samples).good());
        }
    }

    // A sample file this program cannot read is not replaced.
    for (const std::string &bytes : {std::string("not a library"), std::string("{\"a\": 1}")}) {
        // The first text is not JSON at all; the second is valid JSON but an object, where a
        // library is an array. Both must survive a run whose picture and text are good.
        Write(PathOf("samples.txt"), bytes);
        const Result r = Run(Args(kScreen, kScreenText));
        EXPECT_EQ(r.status, 1) << bytes;
        EXPECT_NE(r.err.find("is not a sample library"), std::string::npos) << r.err;
        EXPECT_EQ(Read(PathOf("samples.txt")), bytes);
    }
}

}  // namespace

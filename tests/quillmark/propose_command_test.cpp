// quillmark-cli propose, run as a program from the program folder on screens
// rendered by a browser (tests/fixtures/guided_cut): the neural models of
// modes/ by default, a font library with --dict.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>

#include "imaging/row_text.h"
#include "tests/support/temp_folder_fixture.h"

namespace {

std::string Fixture(const std::string &name) {
    return std::string(QM_GUIDED_FIXTURES) + "/" + name;
}

// The glyphs of a text, without the spaces: what labelling takes from it.
std::vector<std::string> Glyphs(const std::string &text) {
    std::vector<std::string> rows;
    for (const qm::imaging::RowText &row : qm::imaging::ParseRowText(text).rows)
        rows.push_back(qm::imaging::RowLabels(row));
    return rows;
}

class ProposeCommand : public TempFolderTest {
protected:
    struct Result {
        int status = -1;
        std::string out;
        std::string err;
    };

    Result Run(const std::string &arguments) {
        const std::string command = std::string("'") + QM_CLI_PATH + "' propose " + arguments +
                                    " >'" + PathOf("out") + "' 2>'" + PathOf("err") + "'";
        const int raw = std::system(command.c_str());
        Result r;
        r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        r.out = Read(PathOf("out"));
        r.err = Read(PathOf("err"));
        return r;
    }
};

// One line per text row with its characters, also where the rows are set
// without leading and the columns of a table stand far apart (the detector
// takes such a row for several lines).
TEST_F(ProposeCommand, ProposesEachRowOfARenderedScreen) {
    for (const char *name : {"unifont_terminal", "zenhei_ui", "microhei_table"}) {
        SCOPED_TRACE(name);
        const Result r = Run("--image '" + Fixture(std::string(name) + ".png") + "'");
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(Glyphs(r.out), Glyphs(Read(Fixture(std::string(name) + ".txt")))) << r.out;
    }
}

TEST_F(ProposeCommand, ProposesWithAFontLibraryAndInsideARange) {
    const Result whole = Run("--image '" + Fixture("unifont_terminal.png") + "' --dict '" +
                             QM_TESSDATA_SOURCE + "/eng.traineddata' --psm 7");
    ASSERT_EQ(whole.status, 0) << whole.err;
    const std::vector<std::string> rows = Glyphs(whole.out);
    ASSERT_EQ(rows.size(), 3u) << whole.out;
    EXPECT_EQ(rows[1], "total8=1+7");
    // The range holds the last two rows only.
    const Result range =
        Run("--image '" + Fixture("unifont_terminal.png") + "' --range 0,24,190,70");
    ASSERT_EQ(range.status, 0) << range.err;
    EXPECT_EQ(Glyphs(range.out), (std::vector<std::string>{"total8=1+7", "drwx2rooti18n"}));
}

TEST_F(ProposeCommand, ExitStatusNamesWhatWentWrong) {
    Write(PathOf("not_a_picture.png"), "plain text");
    Write(PathOf("broken.traineddata"), "not a font library");
    cv::imwrite(PathOf("blank.png"), cv::Mat(40, 60, CV_8UC3, cv::Scalar(200, 200, 200)));
    const std::string screen = "--image '" + Fixture("unifont_terminal.png") + "'";
    struct Case {
        const char *name;
        std::string arguments;
        int status;
    };
    const Case cases[] = {
        {"no picture named", "", 2},
        {"an unknown option", screen + " --rows 3", 2},
        {"a page segmentation mode out of range", screen + " --psm 13", 2},
        {"a range outside the picture", screen + " --range 400,0,500,20", 2},
        {"a picture that is none", "--image '" + PathOf("not_a_picture.png") + "'", 1},
        {"a missing font library", screen + " --dict '" + PathOf("none.traineddata") + "'", 1},
        {"a font library the engine refuses",
         screen + " --dict '" + PathOf("broken.traineddata") + "'", 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const Result r = Run(c.arguments);
        EXPECT_EQ(r.status, c.status) << r.err;
        EXPECT_EQ(r.out, "");
        EXPECT_NE(r.err, "");
    }
    // A picture without ink has no rows: nothing to say, and no failure.
    const Result blank = Run("--image '" + PathOf("blank.png") + "'");
    EXPECT_EQ(blank.status, 0) << blank.err;
    EXPECT_EQ(blank.out, "");
}

}  // namespace

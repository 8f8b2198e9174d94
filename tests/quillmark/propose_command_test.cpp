// quillmark-cli propose, run as a program from the program folder on screens
// rendered by a browser (tests/fixtures/guided_cut): the neural models of
// modes/ by default, a font library with --dict.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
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

// The share of the true glyphs a proposal has right, row by row: one less
// the edit distance over the glyph count.
double GlyphAccuracy(const std::string &proposed, const std::string &truth) {
    const auto labels = [](const std::string &text) {
        std::vector<std::vector<std::string>> rows;
        for (const qm::imaging::RowText &row : qm::imaging::ParseRowText(text).rows) {
            rows.emplace_back();
            for (const qm::imaging::RowGlyph &g : row.glyphs) rows.back().push_back(g.label);
        }
        return rows;
    };
    const auto got = labels(proposed);
    const auto want = labels(truth);
    size_t errors = 0;
    size_t total = 0;
    for (size_t r = 0; r < want.size(); ++r) {
        const std::vector<std::string> none;
        const std::vector<std::string> &a = r < got.size() ? got[r] : none;
        const std::vector<std::string> &b = want[r];
        std::vector<size_t> row(b.size() + 1);
        for (size_t j = 0; j <= b.size(); ++j) row[j] = j;
        for (size_t i = 1; i <= a.size(); ++i) {
            size_t diagonal = row[0];
            row[0] = i;
            for (size_t j = 1; j <= b.size(); ++j) {
                const size_t above = row[j];
                row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] != b[j - 1])});
                diagonal = above;
            }
        }
        errors += row[b.size()];
        total += b.size();
    }
    return total == 0 ? 0.0 : 1.0 - static_cast<double>(errors) / static_cast<double>(total);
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
        const std::string truth = Read(Fixture(std::string(name) + ".txt"));
        EXPECT_EQ(Glyphs(r.out).size(), Glyphs(truth).size()) << r.out;
        // The terminal face's "~" and "l" pass for "r" and "1".
        EXPECT_GE(GlyphAccuracy(r.out, truth), 0.94) << r.out;
    }
}

TEST_F(ProposeCommand, ProposesWithAFontLibraryAndInsideARange) {
    const Result whole = Run("--image '" + Fixture("microhei_table.png") + "' --dict '" +
                             QM_TESSDATA_SOURCE + "/eng.traineddata' --psm 7");
    ASSERT_EQ(whole.status, 0) << whole.err;
    const std::vector<std::string> rows = Glyphs(whole.out);
    ASSERT_EQ(rows.size(), 3u) << whole.out;
    EXPECT_EQ(rows[1], "1root0.0init");
    EXPECT_GE(GlyphAccuracy(whole.out, Read(Fixture("microhei_table.txt"))), 0.8) << whole.out;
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

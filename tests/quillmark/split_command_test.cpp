// quillmark-cli split, run as a program on picture files.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>

#include "tests/support/temp_folder_fixture.h"

namespace {

// Each test writes a small picture into the temporary folder, runs the program on it through a
// shell and compares the exit status and the printed text with fixed expectations.
class SplitCommand : public TempFolderTest {
protected:
    struct Result {
        // Stays -1 when the shell did not end by a normal exit, so it cannot pass for one of the
        // statuses the tests expect.
        int status = -1;
        std::string out;
        std::string err;
    };

    // The arguments go into the shell command as they stand, so callers put the quotes around
    // paths themselves. Each run overwrites the same two output files, which is why their contents
    // are read into the result before returning.
    Result Run(const std::string &arguments) {
        const std::string command = std::string("'") + QM_CLI_PATH + "' split " + arguments +
                                    " >'" + PathOf("out") + "' 2>'" + PathOf("err") + "'";
        const int raw = std::system(command.c_str());
        Result r;
        r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        r.out = Read(PathOf("out"));
        r.err = Read(PathOf("err"));
        return r;
    }

    // White glyphs on black: a 2 x 3 block at (2, 2) and a dot at (10, 5);
    // with `farDot` a third glyph at (30, 1), outside a 20-wide view.
    std::string Picture(const std::string &name, bool farDot = false) {
        cv::Mat picture(10, farDot ? 40 : 20, CV_8UC3, cv::Scalar::all(0));
        picture(cv::Rect(2, 2, 2, 3)).setTo(cv::Scalar::all(255));
        // at() takes the row before the column, the reverse of cv::Rect, so this is the dot at x
        // 10, y 5.
        picture.at<cv::Vec3b>(5, 10) = cv::Vec3b(255, 255, 255);
        if (farDot) picture.at<cv::Vec3b>(1, 30) = cv::Vec3b(255, 255, 255);
        const std::string path = PathOf(name);
        // EXPECT rather than ASSERT, because ASSERT_TRUE returns without a value and would not
        // compile in a function that returns a string.
        EXPECT_TRUE(cv::imwrite(path, picture));
        return path;
    }
};

// A box starts one pixel left of and above its glyph, and its size is one more than the glyph's:
// the 2 x 3 block at (2, 2) gives "1 1 3 4", the dot at (10, 5) gives "9 4 2 2".
const char kTwoBoxes[] = "1 1 3 4 3f$1$0.0.6$2\n9 4 2 2 01$1$0.0.1$1\n";

TEST_F(SplitCommand, PrintsTheBoxesOfBothSplitsForPngAndBmp) {
    for (const char *name : {"glyphs.png", "glyphs.bmp"}) {
        const std::string path = Picture(name);
        const Result projection = Run("--image '" + path + "' --rows 1 --cols 1");
        EXPECT_EQ(projection.status, 0) << projection.err;
        EXPECT_EQ(projection.out, kTwoBoxes) << name;
        const Result regions = Run("--regions --image '" + path + "'");
        EXPECT_EQ(regions.status, 0) << regions.err;
        EXPECT_EQ(regions.out, kTwoBoxes) << name;
    }
}

TEST_F(SplitCommand, GapsJoinAndTheViewCutsThePicture) {
    const std::string path = Picture("wide.png", true);
    const Result whole = Run("--image '" + path + "' --rows 1 --cols 1");
    // One text line; its glyph columns from left to right.
    EXPECT_EQ(whole.out, std::string(kTwoBoxes) + "29 0 2 2 01$1$0.0.1$1\n");
    const Result cut = Run("--image '" + path + "' --view 20x10 --rows 1 --cols 1");
    EXPECT_EQ(cut.out, kTwoBoxes);
    // Six empty columns lie between block and dot: a column gap of 6 ends the
    // block there, a gap of 7 bridges them and block and dot make one glyph.
    EXPECT_EQ(Run("--image '" + path + "' --view 20x10 --rows 1 --cols 6").out, kTwoBoxes);
    const Result joined = Run("--image '" + path + "' --view 20x10 --rows 1 --cols 7");
    // The joined glyph spans columns 2 to 10 and rows 2 to 5, so it is 9 x 4 and its box reads 10
    // 5.
    EXPECT_EQ(joined.out, "1 1 10 5 03060c0008$1$0.0.7$9\n");
    // THRESH_BINARY_INV with a threshold: the black ground becomes the glyph.
    const Result inverted = Run("--image '" + path +
                                "' --view 3x2 --method 1 --threshold 100 --max 255 --rows 1 "
                                "--cols 1");
    // The 3 x 2 view ends just above the block and holds black pixels only. All six become ink,
    // and since the glyph starts at (0, 0) its box starts at -1 -1.
    EXPECT_EQ(inverted.out, "-1 -1 4 3 3f$1$0.0.6$3\n");
}

TEST_F(SplitCommand, RefusesFilesItCannotReadAndBadArguments) {
    Write(PathOf("not_a_picture.png"), "text");
    // One file does not exist, the other exists but holds no image data; both give status 1 and a
    // message that names the path.
    for (const std::string &file : {PathOf("missing.png"), PathOf("not_a_picture.png")}) {
        const Result r = Run("--image '" + file + "' --regions");
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.out, "");
        EXPECT_NE(r.err.find("cannot read picture " + file), std::string::npos) << r.err;
    }
    const std::string path = Picture("glyphs.png");
    // Status 2 is for the command line itself: no picture, no split chosen, both splits mixed, a
    // row gap without a column gap, or a value that is not accepted. The picture is readable, so
    // it cannot be the cause.
    const std::string bad[] = {std::string("--regions"),
                               "--image '" + path + "'",
                               "--image '" + path + "' --regions --rows 1",
                               "--image '" + path + "' --rows 0 --cols 1",
                               "--image '" + path + "' --rows 1",
                               "--image '" + path + "' --regions --method 8",
                               "--image '" + path + "' --regions --view 0x5",
                               "--image '" + path + "' --regions --threshold x",
                               "--image '" + path + "' --bogus"};
    for (const std::string &args : bad) {
        const Result r = Run(args);
        EXPECT_EQ(r.status, 2) << args;
        EXPECT_FALSE(r.err.empty()) << args;
    }
}

}  // namespace

// vantor-cli's command line.
#include "vantor/cli_args.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace qm::vantor;

namespace {

// Checks that a command line fills a request with the image path, the run values and the timings
// flag. Options left out take default values, and given ones replace them. A refused line returns
// false and leaves a message in the error string.
TEST(CliArgs, DefaultsAreTheDialogsAndOptionsOverrideThem) {
    CliRequest request;
    std::string error;
    ASSERT_TRUE(ParseCliArgs({"shot.png"}, request, error)) << error;
    EXPECT_EQ(request.image, "shot.png");
    EXPECT_EQ(request.args.maxsidelen, 0);
    EXPECT_EQ(request.args.padding, 50);
    EXPECT_EQ(request.args.boxscore, 0.6f);
    EXPECT_EQ(request.args.boxthresh, 0.3f);
    EXPECT_EQ(request.args.clipratio, 2.0f);
    EXPECT_TRUE(request.args.anglevote);
    EXPECT_TRUE(request.args.directiondetect);
    EXPECT_FALSE(request.timings);

    // The image may stand between options, and --timings takes no value, so the --boxscore after
    // it is still read as an option. Every checked field differs from its default, so nothing left
    // from the first parse can make these checks pass.
    ASSERT_TRUE(ParseCliArgs(
        {"--maxsidelen", "960", "--padding", "0", "a.png", "--timings", "--boxscore", "0.5",
         "--boxthresh", "0.25", "--clipratio", "1.5", "--anglevote", "0", "--directiondetect", "0"},
        request, error))
        << error;
    EXPECT_EQ(request.image, "a.png");
    EXPECT_EQ(request.args.maxsidelen, 960);
    EXPECT_EQ(request.args.padding, 0);
    EXPECT_EQ(request.args.boxscore, 0.5f);
    EXPECT_EQ(request.args.boxthresh, 0.25f);
    EXPECT_EQ(request.args.clipratio, 1.5f);
    EXPECT_FALSE(request.args.anglevote);
    EXPECT_FALSE(request.args.directiondetect);
    EXPECT_TRUE(request.timings);
}

TEST(CliArgs, UnusableCommandLinesAreRefused) {
    // The first two have no image and the third has two. The rest lack a value, give one that is
    // not wholly a number or not a usable flag, or name an unknown option.
    const std::vector<std::vector<std::string>> cases = {
        {},
        {"--padding", "5"},
        {"a.png", "b.png"},
        {"a.png", "--padding"},
        {"a.png", "--padding", "five"},
        {"a.png", "--maxsidelen", "12x"},
        {"a.png", "--boxscore", ""},
        {"a.png", "--anglevote", "yes"},
        {"a.png", "--colour", "1"},
    };
    for (const auto &arguments : cases) {
        // A fresh error string for each case ensures that the message comes from this very call.
        CliRequest request;
        std::string error;
        EXPECT_FALSE(ParseCliArgs(arguments, request, error)) << arguments.size();
        EXPECT_FALSE(error.empty());
    }
}

}  // namespace

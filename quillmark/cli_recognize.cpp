// quillmark-cli recognize: the test area's recognition, or its Lua snippet,
// on a picture file.
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "quillmark/cli_command.h"
#include "testing/language_file_check.h"
#include "testing/recognize_picture.h"
#include "trainer/app_paths.h"

namespace qm::quillmark {

namespace {

const char kUsage[] =
    "--dict FILE.traineddata --image FILE [--view WxH] [--range l,t,r,b] [--psm N] [--oem N] "
    "[--level N] [--cmd 0|1] [--method N --threshold N --max N] [--whitelist CHARS] [--snippet]";

// Returns the status it is given, so a failed check can print its message and leave RunRecognize
// in one statement. The callers pass 2 for a wrong command line and 1 when the run itself fails.
int Fail(const std::string &message, int status) {
    std::fprintf(stderr, "quillmark-cli recognize: %s\n", message.c_str());
    return status;
}

// Checks an integer option against its range; false with a message.
bool IntOption(const CliOptions &options, const char *name, int fallback, int low, int high,
               int &out, std::string &error) {
    // Both halves must hold: the value parses as an integer and lies in the inclusive range. With
    // --psm 13 the second half fails and the message reads "--psm takes an integer from 0 to 12".
    if (options.Int(name, fallback, out) && out >= low && out <= high) return true;
    error = std::string(name) + " takes an integer from " + std::to_string(low) + " to " +
            std::to_string(high);
    return false;
}

// Falls back to the path as given when it cannot be resolved, so a failure shows up later as an
// ordinary load error rather than an exception here.
std::string Absolute(const std::string &path) {
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(path, error);
    return error ? path : absolute.string();
}

// Checks the whole command line before any work, then takes one of two ways: print the snippet and
// stop, or start the environment and recognise the picture.
int RunRecognize(const std::vector<std::string> &args) {
    CliOptions options;
    std::string error;
    if (!options.Parse(args,
                       {"--dict", "--image", "--view", "--range", "--psm", "--oem", "--level",
                        "--cmd", "--method", "--threshold", "--max", "--whitelist"},
                       {"--snippet"}, error))
        return Fail(error, 2);
    testing::RecognizeRequest request;
    request.dictPath = options.Value("--dict");
    request.imagePath = options.Value("--image");
    request.whitelist = options.Value("--whitelist");
    const bool snippet = options.Has("--snippet");
    if (request.dictPath.empty()) return Fail("--dict FILE.traineddata is required", 2);
    // A snippet needs the dictionary path but no picture, so the image is required only without
    // --snippet.
    if (request.imagePath.empty() && !snippet) return Fail("--image FILE is required", 2);
    if (options.Has("--range") && !ParseRange(options.Value("--range"), request.range))
        return Fail("--range takes left,top,right,bottom", 2);
    if (options.Has("--view") &&
        !ParseViewSize(options.Value("--view"), request.viewWidth, request.viewHeight))
        return Fail("--view takes WIDTHxHEIGHT, both greater than 0", 2);
    // The chain stops at the first option that fails, so error holds the message for that option
    // alone, and the later fields of the request are not filled.
    if (!IntOption(options, "--psm", 6, 0, 12, request.psm, error) ||
        !IntOption(options, "--oem", 3, 0, 3, request.oem, error) ||
        !IntOption(options, "--level", 3, 0, 4, request.level, error) ||
        !IntOption(options, "--cmd", 0, 0, 1, request.findCmd, error) ||
        !IntOption(options, "--method", imaging::kDefaultThreshIndex, 0,
                   imaging::kThreshTypeCount - 1, request.method, error) ||
        !IntOption(options, "--threshold", 150, 0, 255, request.threshold, error) ||
        !IntOption(options, "--max", 255, 0, 255, request.maximum, error))
        return Fail(error, 2);

    // Leaves before the paths are made absolute, so the snippet is built from them as typed, and
    // before the environment is started.
    if (snippet) {
        std::fputs(testing::SnippetForRequest(request).c_str(), stdout);
        return std::fflush(stdout) == 0 ? 0 : 1;
    }

    // The test folder lies in the program folder, which becomes the current one.
    request.dictPath = Absolute(request.dictPath);
    request.imagePath = Absolute(request.imagePath);
    // Has to come after both Absolute calls: once the current folder changes, a relative
    // picture.png would be sought in the program folder instead of where the command was typed.
    trainer::InitEnvironment();
    std::string text;
    // Text is the one status that leaves the switch; the others return a message and a status from
    // their own case.
    switch (testing::RecognizePicture(request, text)) {
        case testing::RecognizeStatus::Text:
            break;
        case testing::RecognizeStatus::NoText:
            return Fail("the engine recognised nothing", 1);
        case testing::RecognizeStatus::NotLoaded:
            return Fail(testing::NotLoadedMessage(request.dictPath, request.oem), 1);
        case testing::RecognizeStatus::NoDictionary:
            return Fail("--dict FILE.traineddata is required", 2);
        case testing::RecognizeStatus::UnreadablePicture:
            return Fail("cannot read picture " + request.imagePath, 1);
        case testing::RecognizeStatus::NoPicture:
            return Fail("the range holds no picture", 1);
    }
    std::fputs(text.c_str(), stdout);
    // Output is buffered, so a write error may appear only at the flush; it turns the status into
    // 1.
    return std::fflush(stdout) == 0 ? 0 : 1;
}

}  // namespace

CliCommand RecognizeCommand() {
    return {"recognize", kUsage, RunRecognize};
}

}  // namespace qm::quillmark

// vantor-cli's work: recognises a picture file with the tester's engine call and prints
// the JSON.
#include "vantor/cli_run.h"

#include <cstdio>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>
#include <optional>
#include <string>
#include <vector>

#include "lexicore.h"
#include "vantor/cli_args.h"
#include "vantor/recognition_run.h"
#include "vantor/tester_paths.h"

namespace qm::vantor {

// Parses, loads, recognises and prints, in that order. Messages and timings go to standard error,
// so standard output carries nothing but the result. `argc` must be at least 1, since the argument
// range starts after the program name.
int RunCli(int argc, char **argv) {
    CliRequest request;
    std::string error;
    if (!ParseCliArgs(std::vector<std::string>(argv + 1, argv + argc), request, error)) {
        std::fprintf(stderr, "vantor-cli: %s\n%s", error.c_str(), kCliUsage);
        return 2;
    }
    // IMREAD_COLOR gives three channels even for a grey picture, which the conversion below
    // expects.
    const cv::Mat picture = cv::imread(request.image, cv::IMREAD_COLOR);
    if (picture.empty()) {
        std::fprintf(stderr, "vantor-cli: cannot read %s\n", request.image.c_str());
        return 1;
    }
    cv::Mat rgbx;
    cv::cvtColor(picture, rgbx, cv::COLOR_BGR2RGBA);  // the fourth byte carries nothing
    // The record only borrows these pixels, so `rgbx` must live until RunRecognition returns.
    request.args.pixels = rgbx.data;
    request.args.width = rgbx.cols;
    request.args.height = rgbx.rows;
    const std::optional<std::string> text =
        RunRecognition(request.args, TesterPathsForExecutable().modelFolder);
    // Only a missing value is a failure; an empty string would still be printed.
    if (!text) {
        std::fprintf(stderr, "vantor-cli: the engine could not work (models missing?)\n");
        return 1;
    }
    std::printf("%s\n", text->c_str());
    if (request.timings) {
        double detect = 0, classify = 0, recognise = 0;
        int lines = 0;
        // Asked after the run whose times are wanted. When no times are available the line is
        // dropped and the exit status stays 0.
        if (ocrTimings(&detect, &classify, &recognise, &lines) == LC_TRUE)
            std::fprintf(stderr,
                         "detection %.1f ms, classification %.1f ms, recognition %.1f ms, "
                         "%d lines\n",
                         detect, classify, recognise, lines);
    }
    return 0;
}

}  // namespace qm::vantor

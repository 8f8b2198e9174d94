// The neural recogniser in one process with its models loaded, as a script runs it.
//   neural_bench --write-pictures=FOLDER   writes the benchmark pictures and expected.txt
//   neural_bench --serve                   answers commands on standard input, one a line:
//     read PATH      ocr() on the picture (default settings of vantor), answering
//                    "ms <milliseconds> <detect> <classify> <recognise> <json>"
//     retune PATH    the same picture read again with boxscore, boxthresh and clipratio moved,
//                    as a user tuning them does; same answer
// The picture is decoded and converted before the clock starts: the time is the call's.
#include <chrono>
#include <cstring>
#include <fstream>
#include <iostream>
#include <opencv2/imgcodecs.hpp>
#include <string>

#include "lexicore.h"
#include "neural_screens.h"
#include "rendered_screen.h"

namespace {

void WritePictures(const std::string &folder) {
    std::ofstream list(folder + "/expected.txt", std::ios::binary);
    for (const BenchScreen &screen : BenchScreens()) {
        cv::imwrite(folder + "/" + screen.name, screen.bgr);
        for (const std::string &line : screen.lines) list << screen.name << '\t' << line << '\n';
    }
}

int Serve() {
    if (initocr(QM_BENCH_MODES, 4) != LC_TRUE) {
        std::cerr << "no models in " QM_BENCH_MODES "\n";
        return 1;
    }
    std::string command, path;
    int retunes = 0;
    while (std::cin >> command >> path) {
        const cv::Mat bgr = cv::imread(path, cv::IMREAD_COLOR);
        if (bgr.empty()) {
            std::cout << "error cannot read " << path << std::endl;
            continue;
        }
        const std::vector<unsigned char> pixels = ToEnginePixels(bgr);
        float boxScore = 0.6f, boxThresh = 0.3f, clipRatio = 2.0f;
        if (command == "retune") {
            ++retunes;
            boxScore = retunes % 2 ? 0.62f : 0.58f;
            boxThresh = retunes % 2 ? 0.32f : 0.28f;
            clipRatio = retunes % 2 ? 1.9f : 2.1f;
        }
        const auto start = std::chrono::steady_clock::now();
        char *json = ocr(pixels.data(), 0, 0, bgr.cols, bgr.rows, 4 * bgr.cols, 0, 50, 0, boxScore,
                         boxThresh, clipRatio, 1, 1);
        const double ms =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                .count();
        double detect = 0, classify = 0, recognise = 0;
        ocrTimings(&detect, &classify, &recognise, nullptr);
        std::cout << "ms " << ms << ' ' << detect << ' ' << classify << ' ' << recognise << ' '
                  << (json != nullptr ? json : "null") << std::endl;
        ocFree(&json);
    }
    return 0;
}

}  // namespace

int main(int argc, char **argv) {
    const char *const option = "--write-pictures=";
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], option, std::strlen(option)) == 0)
            WritePictures(argv[i] + std::strlen(option));
        else if (std::strcmp(argv[i], "--serve") == 0)
            return Serve();
    }
    return 0;
}

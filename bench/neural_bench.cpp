// The neural recogniser in one process with its models loaded, as a script runs it.
//   neural_bench --write-pictures=FOLDER   writes the benchmark pictures and expected.txt
//   neural_bench --serve [THREADS]         answers commands on standard input, one a line:
//     read PATH      ocr() on the picture (default settings of vantor), answering
//                    "ms <milliseconds> <detect> <classify> <recognise> <json>"
//     retune:SETTING PATH   the same with one setting moved as a user tuning it does
//                    (boxscore, boxthresh, clipratio, anglevote or directiondetect)
// The picture is decoded and converted before the clock starts: the time is the call's.
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <opencv2/imgcodecs.hpp>
#include <string>

#include "bench/neural_screens.h"
#include "lexicore.h"
#include "tests/support/rendered_screen.h"

namespace {

void WritePictures(const std::string &folder) {
    std::ofstream list(folder + "/expected.txt", std::ios::binary);
    for (const BenchScreen &screen : BenchScreens()) {
        cv::imwrite(folder + "/" + screen.name, screen.bgr);
        for (const std::string &line : screen.lines) list << screen.name << '\t' << line << '\n';
    }
}

int Serve(int threads) {
    if (initocr(QM_BENCH_MODES, threads) != LC_TRUE) {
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
        int angleVote = 1, directionDetect = 1;
        if (command.rfind("retune:", 0) == 0) {
            const bool up = ++retunes % 2 != 0;
            const std::string setting = command.substr(7);
            if (setting == "boxscore") boxScore = up ? 0.65f : 0.55f;
            if (setting == "boxthresh") boxThresh = up ? 0.32f : 0.28f;
            if (setting == "clipratio") clipRatio = up ? 1.9f : 2.1f;
            if (setting == "anglevote") angleVote = 0;
            if (setting == "directiondetect") directionDetect = 0;
        }
        const auto start = std::chrono::steady_clock::now();
        char *json = ocr(pixels.data(), 0, 0, bgr.cols, bgr.rows, 4 * bgr.cols, 0, 50, 0, boxScore,
                         boxThresh, clipRatio, angleVote, directionDetect);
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
            return Serve(i + 1 < argc ? std::atoi(argv[i + 1]) : 4);
    }
    return 0;
}

// Test helper: "screen_probe shot FILE.png" saves the X screen as a picture.
#include <cstdio>
#include <cstring>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include "imaging/screen_grab.h"

using namespace qm::imaging;

int main(int argc, char **argv) {
    // Exit code 2 stands for wrong arguments, 1 for a failed grab or save.
    if (argc != 3 || std::strcmp(argv[1], "shot") != 0) {
        std::fprintf(stderr, "usage: screen_probe shot FILE.png\n");
        return 2;
    }
    RgbImage screen;
    if (!GrabScreen(screen)) {
        std::fprintf(stderr, "no screen\n");
        return 1;
    }
    // Wraps the grabbed pixels without copying, so screen must outlive it; imwrite expects blue
    // first, hence the converted copy.
    cv::Mat rgb(screen.height, screen.width, CV_8UC3, screen.rgb.data());
    cv::Mat bgr;
    cv::cvtColor(rgb, bgr, cv::COLOR_RGB2BGR);
    return cv::imwrite(argv[2], bgr) ? 0 : 1;
}

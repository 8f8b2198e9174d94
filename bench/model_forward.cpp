// Runs a prepared model on OpenCV for the model check: each group of arguments
// "INPUT OUTPUT HEIGHT WIDTH" feeds a raw float32 1 x 3 x H x W input through the same net
// (so that re-sizing one net is checked too) and writes the raw float32 output.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <opencv2/dnn.hpp>
#include <vector>

int main(int argc, char **argv) {
    if (argc < 6 || (argc - 2) % 4 != 0) {
        std::fprintf(stderr, "usage: model_forward MODEL {INPUT OUTPUT HEIGHT WIDTH}...\n");
        return 2;
    }
    cv::dnn::Net net = cv::dnn::readNetFromONNX(argv[1]);
    for (int k = 2; k + 3 < argc; k += 4) {
        const int height = std::atoi(argv[k + 2]), width = std::atoi(argv[k + 3]);
        std::vector<float> data(static_cast<size_t>(3) * height * width);
        std::ifstream(argv[k], std::ios::binary)
            .read(reinterpret_cast<char *>(data.data()),
                  static_cast<std::streamsize>(data.size() * sizeof(float)));
        const int shape[] = {1, 3, height, width};
        net.setInput(cv::Mat(4, shape, CV_32F, data.data()));
        const cv::Mat out = net.forward();
        std::ofstream(argv[k + 1], std::ios::binary)
            .write(reinterpret_cast<const char *>(out.ptr<float>()),
                   static_cast<std::streamsize>(out.total() * sizeof(float)));
    }
    return 0;
}

#include "neural_models.h"

#include <algorithm>
#include <fstream>

namespace lexicore {

namespace {

bool ReadCharacters(const std::string &path, std::vector<std::string> &characters) {
    std::ifstream file(path, std::ios::binary);
    if (!file) return false;
    std::vector<std::string> lines;
    std::string line;
    while (std::getline(file, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    if (lines.empty()) return false;
    lines.emplace_back(" ");  // the recogniser's last class is a space
    characters = std::move(lines);
    return true;
}

cv::dnn::Net ReadNet(const std::string &path) {
    cv::dnn::Net net = cv::dnn::readNetFromONNX(path);
    net.setPreferableBackend(cv::dnn::DNN_BACKEND_OPENCV);
    net.setPreferableTarget(cv::dnn::DNN_TARGET_CPU);
    return net;
}

// One small run of each net: a file that loads but cannot run, or a character list that does
// not match the recogniser's classes, is refused now rather than at the first picture.
bool NetsRun(NeuralModels &models) {
    const auto run = [](cv::dnn::Net &net, int height, int width) {
        net.setInput(cv::Mat(std::vector<int>{1, 3, height, width}, CV_32F, cv::Scalar(0)));
        return net.forward();
    };
    const cv::Mat map = run(models.detector, 32, 32);
    if (map.dims != 4) return false;
    for (LineNets &nets : models.lineNets) {
        const cv::Mat direction = run(nets.classifier, 48, 192);
        const cv::Mat classes = run(nets.recognizer, 48, 64);
        if (direction.total() != 2 || classes.dims != 3 ||
            static_cast<size_t>(classes.size[2]) != models.characters.size() + 1)
            return false;
    }
    return true;
}

}  // namespace

bool LoadNeuralModels(const std::string &folder, int lineWorkers, NeuralModels &models) {
    const std::string base = folder.empty() || folder.back() == '/' ? folder : folder + "/";
    NeuralModels loaded;
    if (!ReadCharacters(base + "ppocr_keys_v1.txt", loaded.characters)) return false;
    try {
        loaded.detector = ReadNet(base + "ch_PP-OCRv4_det_infer.onnx");
        if (loaded.detector.empty()) return false;
        for (int i = 0; i < std::max(1, lineWorkers); ++i) {
            LineNets nets{ReadNet(base + "ch_ppocr_mobile_v2.0_cls_infer.onnx"),
                          ReadNet(base + "ch_PP-OCRv4_rec_infer.onnx")};
            if (nets.classifier.empty() || nets.recognizer.empty()) return false;
            loaded.lineNets.push_back(std::move(nets));
        }
    } catch (const cv::Exception &) {
        return false;
    }
    try {
        if (!NetsRun(loaded)) return false;
    } catch (const cv::Exception &) {
        return false;
    }
    models = std::move(loaded);
    return true;
}

}  // namespace lexicore

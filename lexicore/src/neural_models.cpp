#include "neural_models.h"

#include <algorithm>
#include <exception>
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

Tensor Zeros(int n, int h, int w, int c) {
    Tensor t{n, h, w, c, {}};
    t.data.assign(t.size(), 0.0f);
    return t;
}

// One small run of each net: a file that loads but cannot run, or a character list that does
// not match the recogniser's classes, is refused now rather than at the first picture.
bool NetsRun(NeuralModels &models) {
    const Tensor &map = models.detector.Run(Zeros(1, 32, 32, 3));
    if (map.c != 1 || map.h != 32 || map.w != 32) return false;
    LineNets &nets = models.lineNets.at(0);
    const Tensor &direction = nets.classifier.Run(Zeros(1, 48, 192, 3));
    if (direction.size() != 2) return false;
    const Tensor &classes = nets.recognizer.Run(Zeros(1, 48, 64, 3));
    return classes.h == 1 && classes.w == 8 &&
           static_cast<size_t>(classes.c) == models.characters.size() + 1;
}

}  // namespace

bool LoadNeuralModels(const std::string &folder, int lineWorkers, NeuralModels &models) {
    const std::string base = folder.empty() || folder.back() == '/' ? folder : folder + "/";
    NeuralModels loaded;
    if (!ReadCharacters(base + "ppocr_keys_v1.txt", loaded.characters)) return false;
    if (!loaded.detector.Load(base + kDetectorPlan)) return false;
    loaded.lineNets.resize(static_cast<size_t>(std::max(1, lineWorkers)));
    for (LineNets &nets : loaded.lineNets)
        if (!nets.classifier.Load(base + kClassifierPlan) ||
            !nets.recognizer.Load(base + kRecognizerPlan))
            return false;
    try {
        if (!NetsRun(loaded)) return false;
    } catch (const std::exception &) {
        return false;
    }
    models = std::move(loaded);
    return true;
}

}  // namespace lexicore

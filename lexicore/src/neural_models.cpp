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

// The nets' outputs as their plans declare them: a file that loads but is not the net of
// its name, or a character list that does not match the recogniser's classes, is refused now
// rather than at the first picture. (Checked without running the nets, which would make
// oneDNN primitives for sizes no picture needs.)
bool NetsFit(const NeuralModels &models) {
    const LineNets &nets = models.lineNets.at(0);
    return models.detector.OutputChannels() == 1 && nets.classifier.OutputChannels() == 2 &&
           static_cast<size_t>(nets.recognizer.OutputChannels()) == models.characters.size() + 1;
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
        if (!NetsFit(loaded)) return false;
    } catch (const std::exception &) {
        return false;
    }
    models = std::move(loaded);
    return true;
}

}  // namespace lexicore

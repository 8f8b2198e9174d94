#include "training/library_whitelist.h"

#include <set>

#include "base/text_convert.h"

namespace qm::training {

namespace {

size_t SequenceLength(unsigned char lead) {
    if (lead >= 0xF0) return 4;
    if (lead >= 0xE0) return 3;
    if (lead >= 0xC0) return 2;
    return 1;
}

}  // namespace

std::string LibraryCharacters(const trainer::SampleTable &samples) {
    std::set<std::string> characters;
    for (const auto &sample : samples) {
        const std::string label = base::AnsiToUtf8(sample.second);
        for (size_t i = 0; i < label.size();) {
            const size_t length =
                std::min(SequenceLength(static_cast<unsigned char>(label[i])), label.size() - i);
            const std::string character = label.substr(i, length);
            i += length;
            // A config value ends at the line; blanks are never glyphs.
            if (character.find_first_of(" \t\r\n\v\f") == std::string::npos)
                characters.insert(character);
        }
    }
    std::string all;
    for (const std::string &character : characters) all += character;
    return all;
}

bool AddCharacterWhitelist(TraineddataFile &file, const std::string &characters) {
    if (characters.empty()) return false;
    if (file.present.size() <= kTessdataLangConfig) {
        file.present.resize(kTessdataLangConfig + 1, false);
        file.components.resize(kTessdataLangConfig + 1);
    }
    std::vector<uint8_t> &config = file.components[kTessdataLangConfig];
    if (!config.empty() && config.back() != '\n') config.push_back('\n');
    const std::string line = "tessedit_char_whitelist " + characters + "\n";
    config.insert(config.end(), line.begin(), line.end());
    file.present[kTessdataLangConfig] = true;
    return true;
}

}  // namespace qm::training

#include "training/library_whitelist.h"

#include <set>

#include "base/text_convert.h"
#include "base/utf8_characters.h"

namespace qm::training {

std::string LibraryCharacters(const trainer::SampleTable &samples) {
    return LibraryCharacters(samples, {});
}

std::string LibraryCharacters(const trainer::SampleTable &samples,
                              const std::vector<std::string> &rowTexts) {
    std::set<std::string> characters;
    const auto add = [&](const std::string &utf8) {
        // A config value ends at the line; blanks are never glyphs.
        for (std::string &character : base::Utf8Characters(utf8))
            if (character.find_first_of(" \t\r\n\v\f") == std::string::npos)
                characters.insert(std::move(character));
    };
    for (const auto &sample : samples) add(base::AnsiToUtf8(sample.second));
    for (const std::string &text : rowTexts) add(text);
    std::string all;
    for (const std::string &character : characters) all += character;
    return all;
}

bool AddCharacterWhitelist(TraineddataFile &file, const std::string &characters) {
    if (characters.empty()) return false;
    // The LSTM reader writes a word space only when the space is allowed too;
    // a value's leading blanks are dropped, so it goes after the first character.
    const size_t first = base::Utf8Characters(characters).front().size();
    AppendToConfig(file, "tessedit_char_whitelist " + characters.substr(0, first) + " " +
                             characters.substr(first) + "\n");
    return true;
}

bool DropBaseWordLists(TraineddataFile &file) {
    bool dropped = false;
    for (const int index :
         {kTessdataLstmPuncDawg, kTessdataLstmSystemDawg, kTessdataLstmNumberDawg}) {
        const auto k = static_cast<size_t>(index);
        if (k >= file.present.size() || !file.present[k]) continue;
        file.present[k] = false;
        file.components[k].clear();
        dropped = true;
    }
    return dropped;
}

}  // namespace qm::training

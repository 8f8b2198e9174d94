// Loaded recognisers kept after releaseOcr, so that testing the same trained
// file again skips loading it. A recogniser is handed out again only for the
// same folder, language and engine mode and byte-identical trained data.
#pragma once

#include <tesseract/baseapi.h>

#include <memory>
#include <string>
#include <vector>

namespace lexicore {

struct OcrKey {
    std::string dataFolder;
    std::string language;
    int oem = 0;
    std::shared_ptr<const std::vector<char>> data;  // the trained file's bytes; null = unread

    bool Matches(const OcrKey &other) const;
};

// Reads dataFolder/language.traineddata; a key without data when it cannot be read.
OcrKey KeyFor(const std::string &dataFolder, const std::string &language, int oem);

// A kept recogniser for the key, or null. Kept recognisers of the same file
// path with other contents are unloaded. The caller sets the page mode.
std::unique_ptr<tesseract::TessBaseAPI> TakeKept(const OcrKey &key);

// Keeps a recogniser whose variables are back at their defaults. Keys
// without data are not kept.
void Keep(OcrKey key, std::unique_ptr<tesseract::TessBaseAPI> api);

}  // namespace lexicore

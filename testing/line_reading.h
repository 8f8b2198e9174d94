// Reading pieces of a picture each as one line of text: with the neural
// recogniser of the program folder, or with a font library through the
// engine the recognition test uses.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace qm::testing {

// A piece of the picture, picture pixels, right and bottom exclusive.
struct LineCrop {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

// Four bytes per pixel, red, green, blue, unused; rows top-down.
struct RgbxPixels {
    const unsigned char *data = nullptr;
    int width = 0;
    int height = 0;
    int stride = 0;
};

// The text of each crop, UTF-8, "" where it shows none. Nothing when the
// models of `modelFolder` cannot be loaded or the engine refuses the crops.
std::optional<std::vector<std::string>> ReadLinesNeural(const std::string &modelFolder,
                                                        const RgbxPixels &pixels,
                                                        const std::vector<LineCrop> &crops);

// One byte per pixel, non-zero where the glyphs are; rows top-down.
struct InkPixels {
    const unsigned char *data = nullptr;
    int width = 0;
    int height = 0;
};

// The same with Tesseract and the font library `dictPath` (narrow ANSI,
// copied into g_tessdataDir for the call) in page segmentation mode `psm`,
// on the glyphs of each crop. Nothing when the library cannot be loaded.
std::optional<std::vector<std::string>> ReadLinesWithDictionary(const std::string &dictPath,
                                                                int psm, const InkPixels &ink,
                                                                const std::vector<LineCrop> &crops);

}  // namespace qm::testing

/*
 * Reads each crop of a picture as a separate piece of text, through one of two engines.
 * ReadLinesNeural passes the whole picture and all rectangles in one call and takes the texts from
 * the JSON answer; ReadLinesWithDictionary builds a small mask per crop and calls the engine once
 * for each. Both return one text per crop, in the order of the crops, so callers can match them by
 * index.
 */
#include "testing/line_reading.h"

#include <json/value.h>

#include <algorithm>

#include "base/json_text.h"
#include "base/text_convert.h"
#include "lexicore.h"
#include "testing/tessdata_copy.h"
#include "trainer/app_paths.h"

namespace qm::testing {

namespace {

// Both engines answer a line with its line end, and Tesseract with blanks
// around it.
std::string Trimmed(std::string text) {
    const size_t first = text.find_first_not_of(" \t\r\n\f");
    if (first == std::string::npos) return std::string();
    const size_t last = text.find_last_not_of(" \t\r\n\f");
    return text.substr(first, last - first + 1);
}

// Tesseract reads a glyph touching the edge of its page badly: a margin of
// paper around each crop.
constexpr int kPaperMargin = 8;

}  // namespace

std::optional<std::vector<std::string>> ReadLinesNeural(const std::string &modelFolder,
                                                        const RgbxPixels &pixels,
                                                        const std::vector<LineCrop> &crops) {
    // No crops is a success with no texts, decided before the models are loaded.
    if (crops.empty()) return std::vector<std::string>();
    if (initocr(modelFolder.c_str(), 2) != LC_TRUE) return std::nullopt;
    std::vector<int> rects;
    // Flattens the crops to four ints each, in the order left, top, right, bottom.
    for (const LineCrop &c : crops) rects.insert(rects.end(), {c.left, c.top, c.right, c.bottom});
    char *json = ocrLines(pixels.data, pixels.width, pixels.height, pixels.stride, rects.data(),
                          static_cast<int>(crops.size()), 0);
    if (json == nullptr) return std::nullopt;
    Json::Value root;
    const bool parsed = base::ParseJsonText(json, root);
    // Freed before the result is checked, so that a failed parse releases the buffer too.
    ocFree(&json);
    // A different number of lines could not be matched to the crops, so the whole answer is
    // refused.
    if (!parsed || !root.isArray() || root.size() != crops.size()) return std::nullopt;
    std::vector<std::string> texts;
    for (const Json::Value &line : root) texts.push_back(Trimmed(line["text"].asString()));
    return texts;
}

std::optional<std::vector<std::string>> ReadLinesWithDictionary(
    const std::string &dictPath, int psm, const InkPixels &ink,
    const std::vector<LineCrop> &crops) {
    if (dictPath.empty()) return std::nullopt;
    // The copy has to be made before createOcr, which looks for its language in g_tessdataDir.
    const TessdataCopy copy(dictPath);
    LcOcr *ocr = createOcr(base::WideToAnsi(trainer::g_tessdataDir).c_str(),
                           copy.Language().c_str(), psm, 3);
    if (ocr == nullptr) return std::nullopt;
    std::vector<std::string> texts;
    for (const LineCrop &c : crops) {
        // Clamps the crop to the picture, so that the copy loop below stays inside ink.data; a
        // crop from -5 to 20 is read from 0 to 20.
        const int left = std::max(c.left, 0);
        const int top = std::max(c.top, 0);
        const int right = std::min(c.right, ink.width);
        const int bottom = std::min(c.bottom, ink.height);
        if (right <= left || bottom <= top) {
            // A crop wholly outside the picture still gets its empty text, which keeps the later
            // texts at the right index.
            texts.emplace_back();
            continue;
        }
        // The margin counts on both sides: a crop of 40 by 20 becomes a page of 56 by 36, with its
        // first pixel at (8, 8).
        const int width = right - left + 2 * kPaperMargin;
        const int height = bottom - top + 2 * kPaperMargin;
        std::vector<unsigned char> mask(static_cast<size_t>(width) * static_cast<size_t>(height),
                                        0);
        for (int y = top; y < bottom; ++y)
            for (int x = left; x < right; ++x)
                if (ink.data[static_cast<size_t>(y) * static_cast<size_t>(ink.width) +
                             static_cast<size_t>(x)] != 0)
                    mask[static_cast<size_t>(y - top + kPaperMargin) * static_cast<size_t>(width) +
                         static_cast<size_t>(x - left + kPaperMargin)] = 0xFF;
        char *text = getTextExTest(ocr, mask.data(), 0, 0, width, height);
        texts.push_back(text != nullptr ? Trimmed(text) : std::string());
        ocFree(&text);
    }
    // One engine serves all crops and is released once, after the last.
    releaseOcr(ocr);
    return texts;
}

}  // namespace qm::testing

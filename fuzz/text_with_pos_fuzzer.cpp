// The engine's recognition with positions on random masks: the result is
// strict JSON, an array of objects with a text and four integer positions
// inside the mask, and a confidence of 0 to 100.
#include <json/json.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "fuzz/fuzz_input.h"
#include "lexicore.h"

namespace {

LcOcr *Recogniser() {
    static LcOcr *ocr = createOcr(QM_FUZZ_TESSDATA, "eng", 6, 3);
    return ocr;
}

void CheckResult(const char *text, int width, int height) {
    Json::CharReaderBuilder builder;
    Json::CharReaderBuilder::strictMode(&builder.settings_);
    const std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    Json::Value root;
    std::string errors;
    const std::string json(text);
    FUZZ_CHECK(reader->parse(json.data(), json.data() + json.size(), &root, &errors));
    FUZZ_CHECK(root.isArray());
    for (const Json::Value &item : root) {
        FUZZ_CHECK(item.isObject());
        FUZZ_CHECK(item["text"].isString());
        for (const char *key : {"left", "top", "right", "bottom"}) FUZZ_CHECK(item[key].isInt());
        FUZZ_CHECK(item["conf"].isNumeric());
        FUZZ_CHECK(item["conf"].asDouble() >= 0.0 && item["conf"].asDouble() <= 100.0);
        const int left = item["left"].asInt(), top = item["top"].asInt();
        const int right = item["right"].asInt(), bottom = item["bottom"].asInt();
        FUZZ_CHECK(left <= right && top <= bottom);
        // Tesseract may reach into the paper margin around the mask, never beyond it.
        FUZZ_CHECK(left >= -10 && top >= -10 && right <= width + 10 && bottom <= height + 10);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    LcOcr *ocr = Recogniser();
    FUZZ_CHECK(ocr != nullptr);
    FuzzInput input(data, size);
    const int level = input.Below(7) - 1;  // -1 and 5 are refused
    const int width = 1 + input.Below(64);
    const int height = static_cast<int>(input.RestSize() * 8 / static_cast<size_t>(width));
    if (height > 64) return 0;  // keeps each run short
    // One bit per pixel, so that inputs can draw shapes.
    std::vector<unsigned char> mask(static_cast<size_t>(width) * static_cast<size_t>(height));
    for (size_t i = 0; i < mask.size(); ++i)
        mask[i] = ((input.Rest()[i / 8] >> (i % 8)) & 1) != 0 ? 0xFF : 0;

    char *text = getTextWithPosTest(ocr, mask.data(), level, 0, 0, width, height);
    if (level < 0 || level > 4 || height == 0) {
        FUZZ_CHECK(text == nullptr);
        return 0;
    }
    FUZZ_CHECK(text != nullptr);
    CheckResult(text, width, height);
    ocFree(&text);
    return 0;
}

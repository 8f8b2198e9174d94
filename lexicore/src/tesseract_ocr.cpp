#include <sys/stat.h>
#include <tesseract/baseapi.h>
#include <tesseract/resultiterator.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#ifdef _OPENMP
#include <omp.h>
#endif

#include "c_boundary.h"
#include "file_settings.h"
#include "json_string.h"
#include "lexicore.h"
#include "load_probe.h"
#include "ocr_pool.h"
#include "paper.h"

struct LcOcr {
    std::unique_ptr<tesseract::TessBaseAPI> owned;
    tesseract::TessBaseAPI &api;
    lexicore::OcrKey key;
    // Values of the variables set through setOcrVariable before the first
    // change, restored before the recogniser is kept for another caller.
    std::vector<std::pair<std::string, std::string>> changed;
    // The process-wide settings as this recogniser's file (or its caller) asks.
    std::vector<std::pair<std::string, std::string>> processWide;

    LcOcr(std::unique_ptr<tesseract::TessBaseAPI> a, lexicore::OcrKey k)
        : owned(std::move(a)), api(*owned), key(std::move(k)) {}
};

namespace {

// Paper around the glyphs: Tesseract reads glyphs that touch the image edge poorly.
constexpr int kMargin = 10;

// Settings Tesseract keeps once for the whole process, not per recogniser,
// that a trained file's configuration may set, with Tesseract's defaults.
// Each recognition sets them as its own file asks: otherwise a file loaded
// once changes how every later one reads. (Two recognitions at the same time
// on files that differ here still share the one value.)
const std::pair<const char *, const char *> kProcessWideSettings[] = {
    {"textord_force_make_prop_words", "0"},
    {"textord_min_linesize", "1.25"},
};

std::vector<std::pair<std::string, std::string>> ProcessWideSettings(const lexicore::OcrKey &key) {
    std::vector<std::pair<std::string, std::string>> settings;
    for (const auto &setting : kProcessWideSettings) {
        std::string value = key.data ? lexicore::ConfiguredValue(*key.data, setting.first) : "";
        settings.emplace_back(setting.first, value.empty() ? setting.second : value);
    }
    return settings;
}

bool IsFolder(const char *path) {
    struct stat info {};
    return stat(path, &info) == 0 && S_ISDIR(info.st_mode);
}

// Modes that lay out a page of several rows; the others read one line, word or glyph.
bool LaysOutRows(tesseract::PageSegMode mode) {
    switch (mode) {
        case tesseract::PSM_AUTO_OSD:
        case tesseract::PSM_AUTO_ONLY:
        case tesseract::PSM_AUTO:
        case tesseract::PSM_SINGLE_COLUMN:
        case tesseract::PSM_SINGLE_BLOCK:
        case tesseract::PSM_SPARSE_TEXT:
        case tesseract::PSM_SPARSE_TEXT_OSD:
            return true;
        default:
            return false;
    }
}

// Whether the recogniser reads with its LSTM network, whose word boxes the
// rows' height estimates set (see paper.h).
bool ReadsWithLstm(tesseract::TessBaseAPI &api) {
    int mode = 0;
    return api.GetIntVariable("tessedit_ocr_engine_mode", &mode) &&
           (mode == tesseract::OEM_LSTM_ONLY || mode == tesseract::OEM_TESSERACT_LSTM_COMBINED);
}

// Tesseract's confidence in its last reading, summed over its characters
// (each counted with its word's confidence, 0-100): a reading that leaves out
// a row has less of it, however sure it is of the rows it kept.
double ReadingConfidence(tesseract::TessBaseAPI &api) {
    std::unique_ptr<tesseract::ResultIterator> it(api.GetIterator());
    if (!it) return 0.0;
    double sum = 0.0;
    do {
        std::unique_ptr<char[]> text(it->GetUTF8Text(tesseract::RIL_WORD));
        if (!text) continue;
        int count = 0;
        for (const char *p = text.get(); *p != 0; ++p)
            if ((*p & 0xC0) != 0x80 && *p != ' ' && *p != '\n') ++count;
        const float conf = it->Confidence(tesseract::RIL_WORD);
        if (!std::isfinite(conf)) continue;
        sum += static_cast<double>(conf) * count;
    } while (it->Next(tesseract::RIL_WORD));
    return sum;
}

bool ReadPaper(LcOcr *ocr, const lexicore::Paper &paper) {
    ocr->api.SetImage(paper.Pixels().data(), paper.Width(), paper.Height(), 1, paper.Width());
    return ocr->api.Recognize(nullptr) == 0;
}

// The boxes of the last reading at `level` as JSON, in the caller's coordinates
// of the mask that `paper` holds.
std::string PositionsOf(tesseract::TessBaseAPI &api, tesseract::PageIteratorLevel level,
                        const lexicore::Paper &paper, int left, int top) {
    std::unique_ptr<tesseract::ResultIterator> it(api.GetIterator());
    std::string json = "[";
    if (it) {
        bool first = true;
        do {
            std::unique_ptr<char[]> text(it->GetUTF8Text(level));
            if (!text) continue;
            int l = 0, t = 0, r = 0, b = 0;
            if (!it->BoundingBox(level, &l, &t, &r, &b)) continue;
            const float conf = it->Confidence(level);
            char numbers[160];
            std::snprintf(numbers, sizeof numbers,
                          ",\"left\":%d,\"top\":%d,\"right\":%d,\"bottom\":%d,\"conf\":%.2f}",
                          paper.MaskX(l) + left, paper.MaskY(t) + top, paper.MaskX(r) + left,
                          paper.MaskY(b) + top, std::isfinite(conf) ? conf : 0.0);
            if (!first) json += ',';
            first = false;
            json += "{\"text\":";
            lexicore::AppendJsonString(json, text.get());
            json += numbers;
        } while (it->Next(level));
    }
    json += ']';
    return json;
}

// What a caller takes from Tesseract's last reading of a page: its text, or
// its positions on the mask. False when there is nothing to take.
using ReadingOutput = std::function<bool(const lexicore::Paper &page, std::string &out)>;

// Reads the mask and gives what `output` takes from the reading kept.
bool Recognize(LcOcr *ocr, const unsigned char *mask, int width, int height,
               const ReadingOutput &output, std::string &result) {
    if (ocr == nullptr || mask == nullptr || width <= 0 || height <= 0) return false;
    if (width > (1 << 15) || height > (1 << 15)) return false;  // Tesseract's own limit
#ifdef _OPENMP
    // Tesseract's parallel sections spin their threads; on a busy machine this
    // makes one small recognition several times slower, never much faster.
    omp_set_max_active_levels(0);
#endif
    for (const auto &setting : ocr->processWide)
        ocr->api.SetVariable(setting.first.c_str(), setting.second.c_str());
    const bool spreadRows = LaysOutRows(ocr->api.GetPageSegMode()) && ReadsWithLstm(ocr->api);
    const lexicore::Paper spread(mask, width, height, kMargin, spreadRows);
    if (!ReadPaper(ocr, spread)) return false;
    if (!spread.RowsMoved()) return output(spread, result);
    // Moving the rows apart also changes the page's spacing, from which
    // Tesseract estimates the heights of rows whose blobs say little: read both
    // ways and keep the reading whose characters it is surer of in all. What
    // the first reading gives is taken at once, so neither is read twice.
    const double spreadConfidence = ReadingConfidence(ocr->api);
    std::string spreadResult;
    const bool spreadTaken = output(spread, spreadResult);
    const lexicore::Paper plain(mask, width, height, kMargin, false);
    if (!ReadPaper(ocr, plain)) return false;
    if (ReadingConfidence(ocr->api) >= spreadConfidence) return output(plain, result);
    if (!spreadTaken) return false;
    result = std::move(spreadResult);
    return true;
}

}  // namespace

extern "C" LcOcr *createOcr(const char *dataFolder, const char *language, int psm, int oem) {
    return lexicore::Guard<LcOcr *>(nullptr, [&]() -> LcOcr * {
        if (dataFolder == nullptr || language == nullptr || *language == '\0') return nullptr;
        if (psm < 0 || psm >= tesseract::PSM_COUNT || oem < 0 || oem > 3) return nullptr;
        if (!IsFolder(dataFolder)) return nullptr;
        lexicore::OcrKey key = lexicore::KeyFor(dataFolder, language, oem);
        std::unique_ptr<tesseract::TessBaseAPI> api = lexicore::TakeKept(key);
        if (!api) {
            if (!lexicore::LoadsWithoutAbort(dataFolder, language, oem)) return nullptr;
            api = std::make_unique<tesseract::TessBaseAPI>();
            if (api->Init(dataFolder, language, static_cast<tesseract::OcrEngineMode>(oem)) != 0)
                return nullptr;
        }
        api->SetPageSegMode(static_cast<tesseract::PageSegMode>(psm));
        auto ocr = std::make_unique<LcOcr>(std::move(api), std::move(key));
        ocr->processWide = ProcessWideSettings(ocr->key);
        return ocr.release();
    });
}

extern "C" int setOcrVariable(LcOcr *ocr, const char *name, const char *value) {
    return lexicore::Guard<int>(LC_FALSE, [&]() -> int {
        if (ocr == nullptr || name == nullptr || value == nullptr) return LC_FALSE;
        std::string before;
        const bool known = ocr->api.GetVariableAsString(name, &before);
        if (!ocr->api.SetVariable(name, value)) return LC_FALSE;
        const bool recorded = std::any_of(
            ocr->changed.begin(), ocr->changed.end(),
            [&](const std::pair<std::string, std::string> &c) { return c.first == name; });
        if (known && !recorded) ocr->changed.emplace_back(name, before);
        for (auto &setting : ocr->processWide)
            if (setting.first == name) setting.second = value;
        return LC_TRUE;
    });
}

extern "C" char *getTextExTest(LcOcr *ocr, const unsigned char *mask, int left, int top, int width,
                               int height) {
    (void)left;
    (void)top;
    return lexicore::Guard<char *>(nullptr, [&]() -> char * {
        std::string text;
        const auto textOf = [ocr](const lexicore::Paper &, std::string &out) {
            std::unique_ptr<char[]> read(ocr->api.GetUTF8Text());
            if (!read) return false;
            out = read.get();
            return true;
        };
        if (!Recognize(ocr, mask, width, height, textOf, text)) return nullptr;
        return lexicore::CopyText(text);
    });
}

extern "C" char *getTextWithPosTest(LcOcr *ocr, const unsigned char *mask, int level, int left,
                                    int top, int width, int height) {
    return lexicore::Guard<char *>(nullptr, [&]() -> char * {
        if (level < tesseract::RIL_BLOCK || level > tesseract::RIL_SYMBOL) return nullptr;
        const auto ril = static_cast<tesseract::PageIteratorLevel>(level);
        std::string json;
        if (!Recognize(
                ocr, mask, width, height,
                [&](const lexicore::Paper &paper, std::string &out) {
                    out = PositionsOf(ocr->api, ril, paper, left, top);
                    return true;
                },
                json))
            return nullptr;
        return lexicore::CopyText(json);
    });
}

extern "C" void releaseOcr(LcOcr *ocr) {
    lexicore::GuardVoid([&] {
        if (ocr == nullptr) return;
        // Frees the handle on every way out of the lambda, whether or not the recogniser is kept.
        std::unique_ptr<LcOcr> owned(ocr);
        // Back to the state of a fresh load, so a later caller cannot tell.
        ocr->api.Clear();
        ocr->api.ClearAdaptiveClassifier();
        bool restored = true;
        // SetVariable stands left of &&, so the remaining variables are still restored after one
        // fails.
        for (const auto &c : ocr->changed)
            restored = ocr->api.SetVariable(c.first.c_str(), c.second.c_str()) && restored;
        // A recogniser that could not be fully restored is shut down and destroyed with the handle
        // instead of being kept.
        if (restored)
            lexicore::Keep(std::move(ocr->key), std::move(ocr->owned));
        else
            ocr->api.End();
    });
}

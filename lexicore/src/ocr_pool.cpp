#include "ocr_pool.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <list>
#include <mutex>
#include <utility>

namespace lexicore {

namespace {

// Each kept recogniser holds a loaded model; two cover switching between a
// trained file and a base model.
constexpr size_t kMaxKept = 2;

struct Kept {
    OcrKey key;
    std::unique_ptr<tesseract::TessBaseAPI> api;
};

std::mutex g_lock;
std::list<Kept> *g_kept = nullptr;

// Created by the first Keep, so after Tesseract's own caches: at exit the
// kept recognisers are then ended while those caches still exist.
std::list<Kept> &CreatedList() {
    static std::list<Kept> kept;
    return kept;
}

}  // namespace

bool OcrKey::Matches(const OcrKey &other) const {
    return data && other.data && oem == other.oem && language == other.language &&
           dataFolder == other.dataFolder && *data == *other.data;
}

OcrKey KeyFor(const std::string &dataFolder, const std::string &language, int oem) {
    OcrKey key{dataFolder, language, oem, nullptr};
    std::string path = dataFolder;
    if (!path.empty() && path.back() != '/' && path.back() != '\\') path += '/';
    path += language + ".traineddata";
    std::ifstream in(path, std::ios::binary);
    if (!in) return key;
    auto bytes = std::make_shared<std::vector<char>>(std::istreambuf_iterator<char>(in),
                                                     std::istreambuf_iterator<char>());
    if (in.bad()) return key;
    key.data = std::move(bytes);
    return key;
}

std::unique_ptr<tesseract::TessBaseAPI> TakeKept(const OcrKey &key) {
    std::lock_guard<std::mutex> guard(g_lock);
    if (g_kept == nullptr) return nullptr;
    auto &kept = *g_kept;
    const auto found =
        std::find_if(kept.begin(), kept.end(), [&](const Kept &k) { return k.key.Matches(key); });
    if (found == kept.end()) return nullptr;
    std::unique_ptr<tesseract::TessBaseAPI> api = std::move(found->api);
    kept.erase(found);
    return api;
}

void Keep(OcrKey key, std::unique_ptr<tesseract::TessBaseAPI> api) {
    if (!key.data || !api) return;
    std::unique_ptr<tesseract::TessBaseAPI> evicted;
    {
        std::lock_guard<std::mutex> guard(g_lock);
        if (g_kept == nullptr) g_kept = &CreatedList();
        auto &kept = *g_kept;
        kept.push_front(Kept{std::move(key), std::move(api)});
        if (kept.size() > kMaxKept) {
            evicted = std::move(kept.back().api);
            kept.pop_back();
        }
    }
    if (evicted) evicted->End();  // outside the lock: unloading takes a while
}

}  // namespace lexicore

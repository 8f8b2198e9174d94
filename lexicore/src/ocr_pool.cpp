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
    std::unique_ptr<tesseract::TessBaseAPI> found;
    std::vector<std::unique_ptr<tesseract::TessBaseAPI>> stale;
    {
        std::lock_guard<std::mutex> guard(g_lock);
        if (g_kept == nullptr) return nullptr;
        for (auto it = g_kept->begin(); it != g_kept->end();) {
            if (!found && it->key.Matches(key)) {
                found = std::move(it->api);
                it = g_kept->erase(it);
            } else if (it->key.dataFolder == key.dataFolder && it->key.language == key.language) {
                // Tesseract shares dictionaries between recognisers by file path:
                // while an older load of this path lives, a new load would get
                // its dictionaries instead of those of the file as it is now.
                stale.push_back(std::move(it->api));
                it = g_kept->erase(it);
            } else {
                ++it;
            }
        }
    }
    for (auto &api : stale) api->End();  // outside the lock: unloading takes a while
    return found;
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

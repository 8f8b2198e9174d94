// The sample file: reading, writing, and the preview pixels of a glyph.
#include <json/value.h>

#include <algorithm>
#include <new>
#include <stdexcept>

#include "base/atomic_file.h"
#include "base/json_text.h"
#include "trainer/sample_library.h"

namespace qm::trainer {

namespace {

const char kPlaceMember[] = "place";

// Reads the optional row place of a sample. On false, `place` is left as it was; a missing member
// reads as null and so fails the object test.
bool ReadPlace(const Json::Value &element, RowPlace &place) {
    const Json::Value &member = element[kPlaceMember];
    if (!member.isObject()) return false;
    const Json::Value &top = member["top"];
    const Json::Value &bottom = member["bottom"];
    // The isInt tests come before asInt, which throws for a value that does not fit, such as 3.5
    // or a text. Equal edges are accepted, while top 12 with bottom 9 is refused.
    if (!top.isInt() || !bottom.isInt() || top.asInt() > bottom.asInt()) return false;
    place = {top.asInt(), bottom.asInt()};
    return true;
}

}  // namespace

// Merges the samples of a JSON array into the table, keyed by "desc" with "name" as the value.
// Nothing is cleared first, so entries from earlier calls remain unless the text has the same key;
// elements that are not objects or lack either string are passed over.
void ParseSampleFile(const std::string &text, SampleTable &table, SamplePlaces *places) {
    if (text.empty()) return;
    Json::Value root;
    if (!base::ParseJsonText(text, root) || !root.isArray()) return;
    const Json::ArrayIndex count = root.size();
    try {
        for (Json::ArrayIndex i = 0; i < count; ++i) {
            const Json::Value &element = root[i];
            if (!element.isObject()) continue;
            const Json::Value &name = element["name"];
            const Json::Value &desc = element["desc"];
            if (!name.isString() || !desc.isString()) continue;
            // A repeated "desc" overwrites the earlier name, so the last element wins.
            table[desc.asString()] = name.asString();
            RowPlace place;
            if (places == nullptr) continue;
            if (ReadPlace(element, place))
                (*places)[desc.asString()] = place;
            else
                places->erase(desc.asString());
        }
    } catch (const std::bad_alloc &) {
        // The samples taken so far stay.
    }
}

// Null is accepted beside an array because SampleFileText uses a null root for an empty table.
// ParseSampleFile takes no samples from either an object or a null, so this check is what tells an
// empty library from some other JSON file.
bool IsSampleFileText(const std::string &text) {
    Json::Value root;
    return base::ParseJsonText(text, root) && (root.isArray() || root.isNull());
}

std::string SampleFileText(const SampleTable &table, const SamplePlaces *places) {
    Json::Value root(Json::arrayValue);
    if (table.empty()) root = Json::Value(Json::nullValue);
    for (const auto &entry : table) {
        Json::Value sample(Json::objectValue);
        sample["name"] = entry.second;
        sample["desc"] = entry.first;
        if (places != nullptr) {
            // A sample without a known place is written without the member, which ReadPlace
            // reports as no place when the file is read again.
            const auto place = places->find(entry.first);
            if (place != places->end()) {
                Json::Value where(Json::objectValue);
                where["top"] = place->second.top;
                where["bottom"] = place->second.bottom;
                sample[kPlaceMember] = where;
            }
        }
        root.append(sample);
    }
    return base::StyledJsonText(root);
}

bool WriteSampleFile(const std::string &path, const SampleTable &table,
                     const SamplePlaces *places) {
    const std::string text = SampleFileText(table, places);
    if (text.empty() || path.empty()) return false;
    return base::ReplaceFileContents(path, text);
}

// Enlarges a glyph matrix, stored row by row with one byte per cell, into four-byte pixels, each
// cell becoming a square of kPreviewScale pixels a side. Gives nullopt for an empty size, a null
// matrix, or a picture too large to allocate.
std::optional<PreviewPixels> GlyphMatrixToPixels(int height, int width,
                                                 const unsigned char *matrix) {
    if (height <= 0 || width <= 0 || matrix == nullptr) return std::nullopt;
    PreviewPixels preview;
    preview.width = kPreviewScale * width;
    preview.height = kPreviewScale * height;
    const size_t rowBytes = static_cast<size_t>(preview.width) * 4;
    try {
        // Zero-fills the picture, so the loop below only has to paint the cells that are set.
        preview.bytes.assign(rowBytes * static_cast<size_t>(preview.height), 0);
    } catch (const std::bad_alloc &) {
        return std::nullopt;
    } catch (const std::length_error &) {
        return std::nullopt;
    }
    for (int r = 0; r < height; ++r) {
        for (int c = 0; c < width; ++c) {
            if (matrix[static_cast<size_t>(r) * static_cast<size_t>(width) + c] == 0) continue;
            for (int dy = 0; dy < kPreviewScale; ++dy) {
                // Start of one pixel line of the cell's square. The cell at row 1, column 2 begins
                // kPreviewScale lines down and 2 * kPreviewScale pixels in, and dy steps through
                // its lines.
                unsigned char *block = preview.bytes.data() +
                                       static_cast<size_t>(kPreviewScale * r + dy) * rowBytes +
                                       static_cast<size_t>(kPreviewScale * c) * 4;
                // All four bytes of a pixel get the same value, so the result does not depend on
                // the channel order.
                std::fill(block, block + kPreviewScale * 4, 0xFF);
            }
        }
    }
    return preview;
}

// Decodes the glyph text and enlarges it; text that does not decode gives nullopt, just as a
// matrix that cannot be drawn does.
std::optional<PreviewPixels> GlyphPreviewPixels(const std::string &glyphText) {
    const std::optional<imaging::GlyphMatrix> glyph = imaging::DecodeGlyphText(glyphText);
    if (!glyph) return std::nullopt;
    return GlyphMatrixToPixels(glyph->height, glyph->width, glyph->pixels.data());
}

}  // namespace qm::trainer

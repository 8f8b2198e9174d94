// The training page: decoded samples laid out in rows on one synthetic page,
// the page pixels and the matching Tesseract box file.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "trainer/sample_library.h"

namespace qm::training {

constexpr int32_t kPageMargin = 10;  // left of every row, above the first
constexpr int32_t kGlyphGap = 10;    // after every glyph and every row
constexpr int32_t kRowLimit = 1280;  // page width with two or more rows

// One decoded sample.
struct TrainGlyph {
    std::string label;
    int32_t width = 0;
    int32_t height = 0;
    std::vector<unsigned char> pixels;       // width x height, row by row, 1 = ink
    std::optional<trainer::RowPlace> place;  // where it sat in its text row, when known
};

struct GlyphRow {
    int32_t height = 0;          // of the tallest glyph in the row
    std::vector<size_t> glyphs;  // indices into the glyph list, in placing order
    // Each glyph's top below the row's top, in placing order: 0 for glyphs
    // that hang from the row's top, more for those set on the row's baseline.
    std::vector<int32_t> tops;
};

struct PageLayout {
    std::vector<GlyphRow> rows;
    int32_t width = 0;
    int32_t height = 0;
    // Glyphs so wide that they fit no row (width + 20 reaches the row limit);
    // they are left off the page.
    std::vector<size_t> tooWide;
};

// The samples that decode, in table order, with their places; the others are left out.
std::vector<TrainGlyph> DecodeSamples(const trainer::SampleTable &samples,
                                      const trainer::SamplePlaces &places = {});
// Shortest first; equal heights keep their order.
void SortByHeight(std::vector<TrainGlyph> &glyphs);
// Rows of the (sorted) glyphs and the page size; no rows when nothing fits.
// Glyphs without a place hang from their row's top, shortest first; those
// with one follow in rows of their own, set on each row's common baseline
// and mixed short with tall, so every row shows where its small marks stand.
PageLayout LayOutRows(const std::vector<TrainGlyph> &glyphs);

// One box line, "%s %d %d %d %d %d" and a line feed, in UTF-8.
std::string BoxLine(const std::string &label, int32_t left, int32_t bottom, int32_t right,
                    int32_t top, int32_t page);

// Draws the glyphs onto `page` (layout width x height bytes, filled with 255
// beforehand; ink becomes 0) and returns the box file text. With
// `rowEndMarks`, each row is closed by a box whose label is a TAB, which an
// LSTM training needs to tell the rows apart.
std::string DrawPage(const std::vector<TrainGlyph> &glyphs, const PageLayout &layout,
                     bool rowEndMarks, std::vector<unsigned char> &page);

}  // namespace qm::training

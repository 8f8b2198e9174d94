/*
 * Turns samples into a page image and the matching box text. DecodeSamples makes the glyphs,
 * LayOutRows spreads them over rows and fixes the page size, and DrawPage paints them and writes a
 * box line for each. Rows hold indices into the glyph vector, so sorting has to come before the
 * layout, and the same vector must go to the drawing. Layout and drawing walk the page with the
 * same margin and gaps; a change to the spacing in one has to be made in the other, or boxes and
 * page size no longer agree.
 */
#include "training/train_page.h"

#include <algorithm>

#include "base/text_convert.h"

namespace qm::training {

std::vector<TrainGlyph> DecodeSamples(const trainer::SampleTable &samples,
                                      const trainer::SamplePlaces &places) {
    std::vector<TrainGlyph> glyphs;
    for (const auto &sample : samples) {
        std::optional<imaging::GlyphMatrix> matrix = imaging::DecodeGlyphText(sample.first);
        // Samples that cannot be decoded or have no area are skipped, so glyph indices need not
        // match positions in the table.
        if (!matrix || matrix->width <= 0 || matrix->height <= 0) continue;
        TrainGlyph glyph;
        glyph.label = sample.second;
        glyph.width = matrix->width;
        glyph.height = matrix->height;
        glyph.pixels = std::move(matrix->pixels);
        const auto place = places.find(sample.first);
        if (place != places.end()) glyph.place = place->second;
        glyphs.push_back(std::move(glyph));
    }
    return glyphs;
}

void SortByHeight(std::vector<TrainGlyph> &glyphs) {
    // Stable, so glyphs of equal height keep their earlier order.
    std::stable_sort(glyphs.begin(), glyphs.end(),
                     [](const TrainGlyph &a, const TrainGlyph &b) { return a.height < b.height; });
}

namespace {

// Rows above the baseline a placed glyph reaches, and rows below it.
int32_t Ascent(const TrainGlyph &glyph) {
    // The glyph must have a place. Height 20 and bottom 4 give 15.
    return glyph.height - 1 - glyph.place->bottom;
}

// Short and tall glyphs alternate, so that no row holds only small marks.
std::vector<size_t> MixedByHeight(const std::vector<TrainGlyph> &glyphs,
                                  std::vector<size_t> placed) {
    std::stable_sort(placed.begin(), placed.end(),
                     [&](size_t a, size_t b) { return glyphs[a].height < glyphs[b].height; });
    std::vector<size_t> mixed;
    size_t low = 0;
    size_t high = placed.size();
    // Takes from both ends: heights 5, 8, 20, 30 come out as 30, 5, 20, 8. The inner check keeps
    // the last one of an odd count from being taken twice.
    while (low < high) {
        mixed.push_back(placed[--high]);
        if (low < high) mixed.push_back(placed[low++]);
    }
    return mixed;
}

// The glyphs' tops in a row: hanging from the top, or on the common baseline.
void SetTops(const std::vector<TrainGlyph> &glyphs, GlyphRow &row) {
    // Taking the maximum, from 0 up, keeps the tops from going negative. Two placed glyphs of
    // heights 20 and 12 with ascents 15 and 9 get tops 0 and 6, and the row is max(20, 18) = 20
    // high.
    int32_t ascent = 0;
    for (size_t index : row.glyphs)
        if (glyphs[index].place) ascent = std::max(ascent, Ascent(glyphs[index]));
    row.height = 0;
    row.tops.clear();
    for (size_t index : row.glyphs) {
        const TrainGlyph &glyph = glyphs[index];
        const int32_t top = glyph.place ? ascent - Ascent(glyph) : 0;
        row.tops.push_back(top);
        row.height = std::max(row.height, top + glyph.height);
    }
}

}  // namespace

PageLayout LayOutRows(const std::vector<TrainGlyph> &glyphs) {
    PageLayout layout;
    std::vector<size_t> hanging;
    std::vector<size_t> placed;
    for (size_t i = 0; i < glyphs.size(); ++i) {
        // The same test as for a full row below, with x at the margin, so a glyph that passes fits
        // an empty row.
        if (glyphs[i].width + kPageMargin + kGlyphGap >= kRowLimit)
            layout.tooWide.push_back(i);
        else
            (glyphs[i].place ? placed : hanging).push_back(i);
    }
    int32_t widest = 0;
    // Each order starts a fresh row, so hanging and placed glyphs never share one.
    for (const std::vector<size_t> &order : {hanging, MixedByHeight(glyphs, placed)}) {
        GlyphRow row;
        int32_t x = kPageMargin;
        for (size_t i : order) {
            const TrainGlyph &glyph = glyphs[i];
            if (!row.glyphs.empty() && x + glyph.width + kGlyphGap >= kRowLimit) {
                SetTops(glyphs, row);
                layout.rows.push_back(std::move(row));
                row = GlyphRow();
                x = kPageMargin;
            }
            row.glyphs.push_back(i);
            x += glyph.width + kGlyphGap;
            widest = std::max(widest, x);
        }
        if (!row.glyphs.empty()) {
            SetTops(glyphs, row);
            layout.rows.push_back(std::move(row));
        }
    }
    // With no rows the size is not computed; a caller has to check for that before making a page.
    if (layout.rows.empty()) return layout;

    layout.height = kPageMargin;
    for (const GlyphRow &r : layout.rows) layout.height += r.height + kGlyphGap;
    // `widest` already ends with one gap, so a single row gets two gaps to its right; with more
    // rows the page takes the full row limit.
    layout.width = layout.rows.size() >= 2 ? kRowLimit : widest + kGlyphGap;
    return layout;
}

// The line is converted to UTF-8 as a whole. Label "A" with 10, 70, 30, 90 on page 0 gives "A 10
// 70 30 90 0".
std::string BoxLine(const std::string &label, int32_t left, int32_t bottom, int32_t right,
                    int32_t top, int32_t page) {
    // Built without a fixed buffer, so a long label is written whole.
    const std::string line = label + " " + std::to_string(left) + " " + std::to_string(bottom) +
                             " " + std::to_string(right) + " " + std::to_string(top) + " " +
                             std::to_string(page);
    return base::AnsiToUtf8(line) + "\n";
}

// `page` must hold layout.width times layout.height bytes and already be white, because only ink
// is painted.
std::string DrawPage(const std::vector<TrainGlyph> &glyphs, const PageLayout &layout,
                     bool rowEndMarks, std::vector<unsigned char> &page) {
    std::string boxText;
    const int32_t pageHeight = layout.height;
    const auto pageWidth = static_cast<size_t>(layout.width);
    int32_t y = kPageMargin;
    for (const GlyphRow &row : layout.rows) {
        int32_t x = kPageMargin;
        for (size_t k = 0; k < row.glyphs.size(); ++k) {
            const TrainGlyph &glyph = glyphs[row.glyphs[k]];
            const int32_t top = y + row.tops[k];
            for (int32_t r = 0; r < glyph.height; ++r) {
                const size_t pageRow = static_cast<size_t>(top + r) * pageWidth;
                const size_t glyphRow = static_cast<size_t>(r) * static_cast<size_t>(glyph.width);
                for (int32_t c = 0; c < glyph.width; ++c)
                    if (glyph.pixels[glyphRow + static_cast<size_t>(c)] == 1)
                        page[pageRow + static_cast<size_t>(x + c)] = 0;
            }
            // Box files count rows upwards from the bottom edge: on a page 100 high, a glyph 20
            // high at top 10 gets bottom 70 and top 90.
            boxText += BoxLine(glyph.label, x, pageHeight - top - glyph.height, x + glyph.width,
                               pageHeight - top, 0);
            x += glyph.width + kGlyphGap;
        }
        if (rowEndMarks) {
            // x stands one gap past the last glyph, so this is that glyph's right edge. The tab
            // box, one pixel wide and as high as the row, marks the end of a text line for LSTM
            // training.
            const int32_t right = x - kGlyphGap;
            boxText +=
                BoxLine("\t", right, pageHeight - y - row.height, right + 1, pageHeight - y, 0);
        }
        y += row.height + kGlyphGap;
    }
    return boxText;
}

}  // namespace qm::training

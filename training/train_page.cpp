#include "training/train_page.h"

#include <algorithm>

#include "base/text_convert.h"

namespace qm::training {

std::vector<TrainGlyph> DecodeSamples(const trainer::SampleTable &samples) {
    std::vector<TrainGlyph> glyphs;
    for (const auto &sample : samples) {
        std::optional<imaging::GlyphMatrix> matrix = imaging::DecodeGlyphText(sample.first);
        if (!matrix || matrix->width <= 0 || matrix->height <= 0) continue;
        TrainGlyph glyph;
        glyph.label = sample.second;
        glyph.width = matrix->width;
        glyph.height = matrix->height;
        glyph.pixels = std::move(matrix->pixels);
        glyphs.push_back(std::move(glyph));
    }
    return glyphs;
}

void SortByHeight(std::vector<TrainGlyph> &glyphs) {
    std::stable_sort(glyphs.begin(), glyphs.end(),
                     [](const TrainGlyph &a, const TrainGlyph &b) { return a.height < b.height; });
}

PageLayout LayOutRows(const std::vector<TrainGlyph> &glyphs) {
    PageLayout layout;
    GlyphRow row;
    int32_t x = kPageMargin;
    int32_t widest = 0;
    for (size_t i = 0; i < glyphs.size(); ++i) {
        const TrainGlyph &glyph = glyphs[i];
        if (glyph.width + kPageMargin + kGlyphGap >= kRowLimit) {
            layout.tooWide.push_back(i);
            continue;
        }
        if (!row.glyphs.empty() && x + glyph.width + kGlyphGap >= kRowLimit) {
            layout.rows.push_back(std::move(row));
            row = GlyphRow();
            x = kPageMargin;
        }
        row.glyphs.push_back(i);
        x += glyph.width + kGlyphGap;
        widest = std::max(widest, x);
        row.height = std::max(row.height, glyph.height);
    }
    if (!row.glyphs.empty()) layout.rows.push_back(std::move(row));
    if (layout.rows.empty()) return layout;

    layout.height = kPageMargin;
    for (const GlyphRow &r : layout.rows) layout.height += r.height + kGlyphGap;
    layout.width = layout.rows.size() >= 2 ? kRowLimit : widest + kGlyphGap;
    return layout;
}

std::string BoxLine(const std::string &label, int32_t left, int32_t bottom, int32_t right,
                    int32_t top, int32_t page) {
    // Built without a fixed buffer, so a long label is written whole.
    const std::string line = label + " " + std::to_string(left) + " " + std::to_string(bottom) +
                             " " + std::to_string(right) + " " + std::to_string(top) + " " +
                             std::to_string(page);
    return base::AnsiToUtf8(line) + "\n";
}

std::string DrawPage(const std::vector<TrainGlyph> &glyphs, const PageLayout &layout,
                     bool rowEndMarks, std::vector<unsigned char> &page) {
    std::string boxText;
    const int32_t pageHeight = layout.height;
    const auto pageWidth = static_cast<size_t>(layout.width);
    int32_t y = kPageMargin;
    for (const GlyphRow &row : layout.rows) {
        int32_t x = kPageMargin;
        for (size_t index : row.glyphs) {
            const TrainGlyph &glyph = glyphs[index];
            for (int32_t r = 0; r < glyph.height; ++r) {
                const size_t pageRow = static_cast<size_t>(y + r) * pageWidth;
                const size_t glyphRow = static_cast<size_t>(r) * static_cast<size_t>(glyph.width);
                for (int32_t c = 0; c < glyph.width; ++c)
                    if (glyph.pixels[glyphRow + static_cast<size_t>(c)] == 1)
                        page[pageRow + static_cast<size_t>(x + c)] = 0;
            }
            boxText += BoxLine(glyph.label, x, pageHeight - y - glyph.height, x + glyph.width,
                               pageHeight - y, 0);
            x += glyph.width + kGlyphGap;
        }
        if (rowEndMarks) {
            const int32_t right = x - kGlyphGap;
            boxText +=
                BoxLine("\t", right, pageHeight - y - row.height, right + 1, pageHeight - y, 0);
        }
        y += row.height + kGlyphGap;
    }
    return boxText;
}

}  // namespace qm::training

/*
 * Makes labelled glyph samples by drawing characters in given fonts, and measures how far two
 * strings differ.
 */
#include "tests/support/glyph_render.h"

#include <algorithm>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include "imaging/glyph_text.h"

qm::trainer::SampleTable RenderSamples(const std::string &characters,
                                       const std::vector<RenderFont> &fonts) {
    qm::trainer::SampleTable samples;
    for (const RenderFont &font : fonts) {
        for (char c : characters) {
            const cv::Mat ink = RenderLine(std::string(1, c), font);
            const cv::Rect box = cv::boundingRect(ink);
            // The right and bottom edges are inclusive, hence the - 1: a box at x 2 with width 3
            // ends at 4.
            const std::string glyph = qm::imaging::MakeGlyphText(
                ink.data, ink.cols, box.x, box.y, box.x + box.width - 1, box.y + box.height - 1);
            // Keyed by the drawing, so when two characters or fonts give the same pixels the later
            // label replaces the earlier.
            samples[glyph] = std::string(1, c);
        }
    }
    return samples;
}

size_t EditDistance(const std::string &a, const std::string &b) {
    std::vector<size_t> row(b.size() + 1);
    for (size_t j = 0; j <= b.size(); ++j) row[j] = j;
    for (size_t i = 1; i <= a.size(); ++i) {
        // A single row serves the whole table: diagonal keeps the value from the previous row and
        // column, which row[j - 1] no longer holds. For "ab" and "b" the row goes 0 1, 1 1, 2 1,
        // giving 1.
        size_t diagonal = row[0];
        row[0] = i;
        for (size_t j = 1; j <= b.size(); ++j) {
            const size_t above = row[j];
            row[j] =
                std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
            diagonal = above;
        }
    }
    return row[b.size()];
}

/*
 * Draws text with OpenCV's stroke fonts as ink of 255 on a black canvas and turns it into training
 * samples or a line mask. Both results come from one drawing helper, so a sample and a later line
 * in the same font share stroke shape and size. The edit distance stands apart and scores what was
 * read against what was drawn.
 */
#include "glyph_render.h"

#include <algorithm>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include "glyph_text.h"

std::vector<RenderFont> TwoFonts() {
    return {{cv::FONT_HERSHEY_SIMPLEX, 1.2, 2}, {cv::FONT_HERSHEY_TRIPLEX, 1.2, 2}};
}

namespace {

cv::Mat RenderText(const std::string &text, const RenderFont &font) {
    int baseline = 0;
    const cv::Size size = cv::getTextSize(text, font.face, font.scale, font.thickness, &baseline);
    // The height from getTextSize stops at the baseline, so the baseline depth is added for
    // descenders; the 40 leaves 20 pixels on each side.
    cv::Mat canvas(size.height + baseline + 40, size.width + 40, CV_8UC1, cv::Scalar(0));
    cv::putText(canvas, text, cv::Point(20, 20 + size.height), font.face, font.scale,
                cv::Scalar(255), font.thickness, cv::LINE_8);
    cv::threshold(canvas, canvas, 127, 255, cv::THRESH_BINARY);
    return canvas;
}

}  // namespace

SampleTable RenderSamples(const std::string &characters, const std::vector<RenderFont> &fonts) {
    SampleTable samples;
    for (const RenderFont &font : fonts) {
        for (char c : characters) {
            const cv::Mat ink = RenderText(std::string(1, c), font);
            const cv::Rect box = cv::boundingRect(ink);
            const std::string glyph = MakeGlyphText(ink.data, ink.cols, box.x, box.y,
                                                    box.x + box.width - 1, box.y + box.height - 1);
            // The glyph text is the key, so two drawings with the same text leave one entry and
            // the later one wins.
            samples[glyph] = std::string(1, c);
        }
    }
    return samples;
}

std::vector<unsigned char> RenderLine(const std::string &text, const RenderFont &font, int &width,
                                      int &height) {
    const cv::Mat ink = RenderText(text, font);
    width = ink.cols;
    height = ink.rows;
    // A freshly allocated Mat has no gaps between rows, and with one byte per pixel total() is
    // also the byte count.
    return std::vector<unsigned char>(ink.data, ink.data + ink.total());
}

// Keeps one row of the table; diagonal saves the value overwritten a step before. For "ab" and "b"
// the row goes 0 1, then 1 1, then 2 1, giving 1.
size_t EditDistance(const std::string &a, const std::string &b) {
    std::vector<size_t> row(b.size() + 1);
    for (size_t j = 0; j <= b.size(); ++j) row[j] = j;
    for (size_t i = 1; i <= a.size(); ++i) {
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

// Renders characters with OpenCV's stroke fonts into glyph texts and masks,
// so training tests can make samples and pictures without picture files.
#pragma once

#include <string>
#include <vector>

#include "sample_library.h"

struct RenderFont {
    int face;  // cv::HersheyFonts
    double scale;
    int thickness;
};

// Two clearly different faces at a size Tesseract reads well.
std::vector<RenderFont> TwoFonts();

// One sample per character and font: the glyph text of the character's ink.
SampleTable RenderSamples(const std::string &characters, const std::vector<RenderFont> &fonts);

// A line of text as a recognition mask (0xFF = ink) with a white border.
std::vector<unsigned char> RenderLine(const std::string &text, const RenderFont &font, int &width,
                                      int &height);

// Levenshtein distance between two texts, by bytes.
size_t EditDistance(const std::string &a, const std::string &b);

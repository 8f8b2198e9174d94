// Lines and glyphs drawn with OpenCV's stroke fonts, so tests can make masks and
// samples without picture files.
#pragma once

#include <opencv2/core.hpp>
#include <string>
#include <vector>

struct RenderFont {
    int face;  // cv::HersheyFonts
    double scale;
    int thickness;
};

// Two clearly different faces at a size Tesseract reads well.
std::vector<RenderFont> TwoFonts();

// A line of text as a mask (0xFF = ink, binary) with a 20-pixel empty border.
cv::Mat RenderLine(const std::string &text, const RenderFont &font = TwoFonts()[0]);

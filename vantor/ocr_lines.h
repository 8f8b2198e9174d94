// The lines of a recognition run as the view draws them: each line's text, score and the
// four corners of its box, read from the engine's JSON.
#pragma once

#include <array>
#include <string>
#include <vector>

namespace qm::vantor {

struct OcrLine {
    std::string text;  // narrow system text
    double score = 0;
    // Corners clockwise from the top left, in pixels of the recognised picture.
    std::array<std::array<double, 2>, 4> corners{};
};

// The lines of the engine's result text; none for a text that is not such a result.
std::vector<OcrLine> ParseOcrLines(const std::string &json);

// The line whose box holds the point; when boxes overlap, the one drawn last (on top).
// -1 when none does.
int LineAt(const std::vector<OcrLine> &lines, double x, double y);

struct OutlineColour {
    unsigned char red = 0;
    unsigned char green = 0;
    unsigned char blue = 0;
};

// The outline colour of a box by its score: red at 0.5 and below, through yellow at 0.75,
// to green at 1.
OutlineColour ScoreColour(double score);

// What the view shows for a line under the pointer: its text and its score.
std::string LineTip(const OcrLine &line);

}  // namespace qm::vantor

/*
 * Rewrites the bottom and top ranges in a Tesseract character set from the rows where labelled
 * glyphs actually stood. Glyph places are first grouped by label; the letters without ascender or
 * descender then yield an x-height in pixels, which fixes one scale for the whole text. With that
 * scale each matching line gets new ranges, while lines that don't match or don't parse pass
 * through unchanged. Nothing is kept between calls.
 */
#include "training/glyph_ranges.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <sstream>
#include <vector>

#include "base/text_convert.h"

namespace qm::training {

namespace {

constexpr double kBaseline = 64;  // Tesseract's kBlnBaselineOffset
constexpr double kXHeight = 128;  // Tesseract's kBlnXHeight
constexpr char kXHeightLetters[] = "acemnorsuvwxz";

std::map<std::string, std::vector<trainer::RowPlace>> PlacesByLabel(
    const trainer::SampleTable &samples, const trainer::SamplePlaces &places) {
    std::map<std::string, std::vector<trainer::RowPlace>> byLabel;
    for (const auto &[glyph, place] : places) {
        // A place whose glyph has no sample is dropped, so a label in the result has at least one
        // place.
        const auto sample = samples.find(glyph);
        // Labels are narrow text; the character set is UTF-8.
        if (sample != samples.end()) byLabel[base::AnsiToUtf8(sample->second)].push_back(place);
    }
    return byLabel;
}

int Clipped(double value) {
    // Rounds before clamping, so 326.4 becomes 255 and -3.2 becomes 0.
    return static_cast<int>(std::clamp(std::lround(value), 0L, 255L));
}

// The line with its four ranges set from the places; a line whose metrics do
// not begin with four ranges stays as it is.
std::string RangedLine(const std::string &line, const std::vector<trainer::RowPlace> &places,
                       double scale) {
    // The metrics are the third space-separated field; a line without a third space has no end for
    // them and is returned as is.
    const size_t propsEnd = line.find(' ', line.find(' ') + 1);
    const size_t metricsEnd =
        propsEnd == std::string::npos ? propsEnd : line.find(' ', propsEnd + 1);
    if (metricsEnd == std::string::npos) return line;
    const std::string metrics = line.substr(propsEnd + 1, metricsEnd - propsEnd - 1);
    // Widths may follow the ranges (older character sets have none).
    size_t rangesEnd = std::string::npos;
    int commas = 0;
    for (size_t i = 0; i < metrics.size() && rangesEnd == std::string::npos; ++i)
        if (metrics[i] == ',' && ++commas == 4) rangesEnd = i;
    // Exactly four numbers have three commas and no fourth to stop at, so the ranges then fill the
    // field.
    if (rangesEnd == std::string::npos && commas == 3) rangesEnd = metrics.size();
    if (rangesEnd == std::string::npos) return line;

    // These start values never reach the output, because the list of places is not empty.
    double lowBottom = 1e9, highBottom = -1e9, lowTop = 1e9, highTop = -1e9;
    for (const trainer::RowPlace &p : places) {
        // Rows count downward from the baseline row, whose lower edge is the baseline.
        const double bottom = kBaseline - p.bottom * scale;
        // The top is the upper edge of its row, hence the extra 1. At scale 6.4, top -2 and bottom
        // 3 give 83.2 and 44.8, written as 83 and 45.
        const double top = kBaseline + (1 - p.top) * scale;
        lowBottom = std::min(lowBottom, bottom);
        highBottom = std::max(highBottom, bottom);
        lowTop = std::min(lowTop, top);
        highTop = std::max(highTop, top);
    }
    // The kept remainder of the metrics starts at its comma and the rest of the line at its space,
    // so no separator is added here.
    return line.substr(0, propsEnd + 1) + std::to_string(Clipped(lowBottom)) + ',' +
           std::to_string(Clipped(highBottom)) + ',' + std::to_string(Clipped(lowTop)) + ',' +
           std::to_string(Clipped(highTop)) + metrics.substr(rangesEnd) + line.substr(metricsEnd);
}

}  // namespace

std::optional<double> XHeightOfPlaces(const trainer::SampleTable &samples,
                                      const trainer::SamplePlaces &places) {
    const auto byLabel = PlacesByLabel(samples, places);
    std::vector<double> heights;
    std::set<char> letters;
    for (const char *c = kXHeightLetters; *c != '\0'; ++c) {
        const auto found = byLabel.find(std::string(1, *c));
        if (found == byLabel.end()) continue;
        for (const trainer::RowPlace &p : found->second) {
            // A glyph ending off the baseline row would distort the height.
            if (p.bottom != 0) continue;
            heights.push_back(p.bottom - p.top + 1);
            letters.insert(*c);
        }
    }
    // Counts distinct letters, not samples: ten samples of "a" alone are not enough. Passing it
    // also means the median has a value to take.
    if (letters.size() < 3) return std::nullopt;
    std::sort(heights.begin(), heights.end());
    const size_t n = heights.size();
    return n % 2 ? heights[n / 2] : (heights[n / 2 - 1] + heights[n / 2]) / 2;
}

std::string WithGlyphRanges(const std::string &unicharset, const trainer::SampleTable &samples,
                            const trainer::SamplePlaces &places) {
    const std::optional<double> xHeight = XHeightOfPlaces(samples, places);
    if (!xHeight) return unicharset;
    // An x-height of 20 pixels gives 6.4 units per pixel.
    const double scale = kXHeight / *xHeight;
    const auto byLabel = PlacesByLabel(samples, places);

    std::string out;
    std::istringstream lines(unicharset);
    std::string line;
    for (bool first = true; std::getline(lines, line); first = false) {
        // Line 1 is the count; then "char properties b,b,t,t,widths… script …".
        const size_t charEnd = line.find(' ');
        const auto placed = first || charEnd == std::string::npos
                                ? byLabel.end()
                                : byLabel.find(line.substr(0, charEnd));
        out += (placed == byLabel.end() ? line : RangedLine(line, placed->second, scale)) + '\n';
    }
    return out;
}

}  // namespace qm::training

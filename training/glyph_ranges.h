// Where each character stands in its row, for the classic classifier's
// character set: with the bottom and top a character's glyphs reach, Tesseract
// checks that the letters it reads in a word agree on one x-height, which
// tells letters of one shape apart by their size ("o" and "O", "c" and "C")
// and marks by their height ("," and "'").
#pragma once

#include <optional>
#include <string>

#include "trainer/sample_library.h"

namespace qm::training {

// The face's x-height in pixels: the median height of the samples of
// x-height letters ("acemnorsuvwxz") that sit on the baseline; none when
// fewer than three such letters have a place.
std::optional<double> XHeightOfPlaces(const trainer::SampleTable &samples,
                                      const trainer::SamplePlaces &places);

// The character set text (Tesseract's unicharset format) with the bottom and
// top ranges of each character whose samples have places set from them, in
// Tesseract's baseline-normalised units (baseline 64, x-height 128 above it).
// Other lines stay as they are; without an x-height, the whole text does.
std::string WithGlyphRanges(const std::string &unicharset, const trainer::SampleTable &samples,
                            const trainer::SamplePlaces &places);

}  // namespace qm::training

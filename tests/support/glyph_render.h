// Samples rendered from characters, and the measure the reading tests score with.
#pragma once

#include <string>
#include <vector>

#include "tests/support/rendered_line.h"
#include "trainer/sample_library.h"

// One sample per character and font: the glyph text of the character's ink.
qm::trainer::SampleTable RenderSamples(const std::string &characters,
                                       const std::vector<RenderFont> &fonts);

// Levenshtein distance between two texts, by bytes.
size_t EditDistance(const std::string &a, const std::string &b);

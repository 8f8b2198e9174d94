// The character accuracy of a reading against the text it should have given:
// 1 - CER, by edit distance over characters, and the confusions behind it.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace qm::testing {

// One kind of error: `expected` read as `read`; an empty side is a character
// that was dropped (read empty) or one that came extra (expected empty).
struct Confusion {
    std::string expected;
    std::string read;
    size_t count = 0;
};

struct CharAccuracy {
    size_t characters = 0;              // of the expected text
    size_t distance = 0;                // edit distance between expected and read
    double accuracy = 0;                // 1 - distance / characters, at least 0
    std::vector<Confusion> confusions;  // most frequent first
};

// The characters of a UTF-8 text, one code point each, white space left
// out: spaces part words but are no glyphs, and rows break anywhere.
std::vector<std::string> GlyphCharacters(const std::string &utf8);

// Scores `read` (UTF-8) against the expected rows (UTF-8, in reading order).
// Without expected characters the accuracy is 1 when nothing was read, else 0.
CharAccuracy ScoreReading(const std::vector<std::string> &expectedRows, const std::string &read);

// "/ → X ×3"; a dropped character reads "0 → (none) ×1", an extra one "(none) → . ×2".
std::string ConfusionText(const Confusion &confusion);

// "0.9531 character accuracy, 64 characters, edit distance 3" and, below it,
// one indented line for each of the `most` most frequent confusions.
std::string AccuracyText(const CharAccuracy &accuracy, size_t most);

}  // namespace qm::testing

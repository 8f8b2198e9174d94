// Tesseract's own settings for reading Chinese with its classic classifier.
// Without them a character of several parts comes apart: 删 is read as two
// glyphs, and the frame of 图 or 窗 is taken for a container whose inside is
// noise, so box training finds no glyph in its box at all.
#pragma once

#include <string>

namespace qm::training {

// True when `characters` (UTF-8) hold a Han ideograph. One is enough: the
// settings leave letters and digits read about as before (terminal and segment
// faces within a character or two), and a library of three faces read better
// with them (.807 against .767) for its Chinese.
bool HoldsHan(const std::string &characters);

// The settings as a configuration file holds them, a "name value" line each.
const std::string &HanSettings();

}  // namespace qm::training

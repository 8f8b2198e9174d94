// Settings every trained file carries in its own configuration, so that
// whoever loads it reads with them.
#pragma once

namespace qm::training {

// Tesseract takes the rows of a monospace face for fixed pitch, and its
// fixed-pitch word maker now and then leaves a row's last glyph out of the
// row's last word, so it is never read (IBM 3270 Condensed: one row in three).
// Tesseract's own Chinese configuration asks for proportional words too.
inline constexpr const char *kProportionalWords = "textord_force_make_prop_words 1\n";

}  // namespace qm::training

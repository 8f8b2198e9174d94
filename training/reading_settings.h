// Settings every trained file carries in its own configuration, so that
// whoever loads it reads with them.
#pragma once

namespace qm::training {

// Tesseract takes the rows of a monospace face for fixed pitch, and its
// fixed-pitch word maker now and then leaves a row's last glyph out of the
// row's last word, so it is never read (IBM 3270 Condensed: one row in three).
// Tesseract's own Chinese configuration asks for proportional words too.
inline constexpr const char *kProportionalWords = "textord_force_make_prop_words 1\n";

// Tesseract sizes a page's rows from its blobs' height: a face whose glyphs
// fall apart into an upper and a lower half (a small seven-segment face, dark
// on light) gets every half read as a row of its own. Twice the usual size
// holds the halves together; only a library whose pages read far worse than
// with it gets it, since it also takes small points for noise.
inline constexpr const char *kRowsOfSplitGlyphs = "textord_min_linesize 2\n";

// Tesseract sizes rows without the blobs that fill their box (bars, points,
// specks), and takes the short ones for noise: a face drawn in separate bars
// (a small segment display, dark on light) leaves nothing to size a row by,
// and its page reads empty. A ratio above one keeps every blob. Tesseract
// also drops a row whose pieces are mostly small against the x-height it
// estimates for the row, as noise: such a face's rows are nothing else, and a
// whole row went unread (DSEG7 Classic Mini at 28 px, one screen in three).
inline constexpr const char *kFilledBlobsKept =
    "textord_noise_area_ratio 1.1\n"
    "textord_noise_rejrows 0\n";
// The same as a Tesseract command line option.
inline constexpr const char *kFilledBlobsKeptOption = "textord_noise_area_ratio=1.1";

// A larger face of separate bars (DSEG7 Classic Mini at 28 px) still has its
// rows found in halves with the usual size doubled: its halves are sized by
// the vertical bars alone. With the filled blobs kept it needs three times.
inline constexpr const char *kRowsOfSplitBars = "textord_min_linesize 3\n";

}  // namespace qm::training

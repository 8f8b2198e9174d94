#include "training/han_settings.h"

#include <cstdint>

#include "base/utf8_characters.h"

namespace qm::training {

namespace {

uint32_t CodePoint(const std::string &character) {
    const auto byte = [&](size_t i) {
        return static_cast<uint32_t>(static_cast<uint8_t>(character[i]));
    };
    switch (character.size()) {
        case 2:
            return (byte(0) & 0x1Fu) << 6 | (byte(1) & 0x3Fu);
        case 3:
            return (byte(0) & 0x0Fu) << 12 | (byte(1) & 0x3Fu) << 6 | (byte(2) & 0x3Fu);
        case 4:
            return (byte(0) & 0x07u) << 18 | (byte(1) & 0x3Fu) << 12 | (byte(2) & 0x3Fu) << 6 |
                   (byte(3) & 0x3Fu);
        default:
            return byte(0);
    }
}

bool IsHan(uint32_t c) {
    return (c >= 0x3400 && c <= 0x4DBF) || (c >= 0x4E00 && c <= 0x9FFF) ||
           (c >= 0xF900 && c <= 0xFAFF) || (c >= 0x20000 && c <= 0x3134F);
}

}  // namespace

bool HoldsHan(const std::string &characters) {
    for (const std::string &character : base::Utf8Characters(characters))
        if (IsHan(CodePoint(character))) return true;
    return false;
}

const std::string &HanSettings() {
    // Tesseract's settings for Simplified Chinese, less its character-pair
    // model (a file trained here has none), its radical blacklist (a library
    // holds only what was labelled) and its fixed pitch: UI text sets Latin
    // letters and digits between the characters, and cut on a fixed pitch a
    // rendered UI screen read 什竹 北非 as 非非竹 明置.
    static const std::string settings =
        "segsearch_max_char_wh_ratio 1.3\n"
        "language_model_ngram_space_delimited_language F\n"
        "language_model_use_sigmoidal_certainty T\n"
        "language_model_ngram_nonmatch_score -20\n"
        "edges_use_new_outline_complexity T\n"
        "edges_children_fix T\n"
        "edges_max_children_per_outline 10\n"
        "edges_max_children_layers 5\n"
        "edges_children_count_limit 1000\n"
        "tosp_force_wordbreak_on_punct F\n"
        "textord_force_make_prop_words T\n"
        "textord_noise_sizelimit 0.2\n"
        "textord_noise_normratio 6\n"
        "textord_max_noise_size 7\n"
        "classify_integer_matcher_multiplier 4\n"
        "segment_nonalphabetic_script 1\n"
        "allow_blob_division F\n"
        "stopper_nondict_certainty_base -2\n"
        "textord_single_height_mode T\n"
        "textord_use_cjk_fp_model T\n";
    return settings;
}

}  // namespace qm::training

// The classic classifier's character set learns where each character stands
// in its row from the samples' places.
#include "training/glyph_ranges.h"

#include <gtest/gtest.h>

using namespace qm::training;
using qm::trainer::RowPlace;
using qm::trainer::SamplePlaces;
using qm::trainer::SampleTable;

namespace {

// mftraining's output for these characters: ranges that say nothing.
const char kUnicharset[] =
    "7\n"
    "NULL 0 Common 0\n"
    "o 3 0,255,0,255,0,0,0,0,0,0 Latin 4 0 1 o\t# o [6f ]a\n"
    "O 5 0,255,0,255,0,0,0,0,0,0 Latin 1 0 4 O\t# O [4f ]A\n"
    ", 10 0,255,0,255,0,0,0,0,0,0 Common 3 6 3 ,\t# , [2c ]p\n"
    "p 3 0,255,0,255 Latin 5 0 5 p\t# p [70 ]a\n"
    "Q 5 0,255,0,255,0,0,0,0,0,0 Latin 6 0 6 Q\t# Q [51 ]A\n"
    "x 3 0,255,0,255,0,0,0,0,0,0 Latin 7 0 7 x\t# x [78 ]a\n";

struct Glyph {
    const char *label;
    int top;
    int bottom;
};

// One sample per entry, each of its own drawing; "Q" has none with a place.
void Library(std::initializer_list<Glyph> glyphs, SampleTable &samples, SamplePlaces &places) {
    int n = 0;
    for (const Glyph &g : glyphs) {
        const std::string drawing = "drawing" + std::to_string(n++);
        samples[drawing] = g.label;
        places[drawing] = RowPlace{g.top, g.bottom};
    }
    samples["unplaced"] = "Q";
}

std::string LineOf(const std::string &text, const std::string &character) {
    const size_t at = text.find("\n" + character + " ");
    if (at == std::string::npos) return "";
    return text.substr(at + 1, text.find('\n', at + 1) - at - 1);
}

}  // namespace

TEST(GlyphRanges, EachPlacedCharacterGetsTheBottomAndTopItsGlyphsReach) {
    // x-height 7 px: 128 units per 7 pixels above the baseline at 64.
    SampleTable samples;
    SamplePlaces places;
    Library({{"o", -6, 0},
             {"x", -6, 0},
             {"a", -6, 0},
             {"O", -8, 0},
             {"O", -9, 0},  // a second drawing, a pixel taller
             {",", -1, 2},
             {"p", -6, 3}},
            samples, places);
    ASSERT_EQ(XHeightOfPlaces(samples, places), 7.0);
    const std::string text = WithGlyphRanges(kUnicharset, samples, places);
    struct Case {
        const char *character;
        const char *line;
    } cases[] = {
        {"o", "o 3 64,64,192,192,0,0,0,0,0,0 Latin 4 0 1 o\t# o [6f ]a"},
        {"x", "x 3 64,64,192,192,0,0,0,0,0,0 Latin 7 0 7 x\t# x [78 ]a"},
        {"O", "O 5 64,64,229,247,0,0,0,0,0,0 Latin 1 0 4 O\t# O [4f ]A"},
        {",", ", 10 27,27,101,101,0,0,0,0,0,0 Common 3 6 3 ,\t# , [2c ]p"},
        // An older character set without the width fields.
        {"p", "p 3 9,9,192,192 Latin 5 0 5 p\t# p [70 ]a"},
        // No sample with a place: as mftraining wrote it.
        {"Q", "Q 5 0,255,0,255,0,0,0,0,0,0 Latin 6 0 6 Q\t# Q [51 ]A"},
    };
    for (const Case &c : cases) EXPECT_EQ(LineOf(text, c.character), c.line) << c.character;
    EXPECT_EQ(text.substr(0, text.find("o 3")), "7\nNULL 0 Common 0\n");
}

TEST(GlyphRanges, WithoutAnXHeightTheCharacterSetStaysAsItWas) {
    struct Case {
        const char *what;
        std::initializer_list<Glyph> glyphs;
    } cases[] = {
        {"capitals and digits only", {{"O", -8, 0}, {"Q", -8, 1}, {"8", -8, 0}}},
        {"two x-height letters", {{"o", -6, 0}, {"x", -6, 0}, {"O", -8, 0}}},
        {"x-height letters off the baseline", {{"o", -7, -1}, {"x", -7, -1}, {"a", -5, 1}}},
    };
    for (const Case &c : cases) {
        SampleTable samples;
        SamplePlaces places;
        Library(c.glyphs, samples, places);
        EXPECT_FALSE(XHeightOfPlaces(samples, places).has_value()) << c.what;
        EXPECT_EQ(WithGlyphRanges(kUnicharset, samples, places), kUnicharset) << c.what;
    }
}

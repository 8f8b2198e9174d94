// The character accuracy by edit distance, and the confusions behind it.
#include "testing/char_accuracy.h"

#include <gtest/gtest.h>

using namespace qm::testing;

namespace {

// Joins the confusions in the order they are held, each followed by "; ", so the expected strings
// check the ranking too.
std::string Confusions(const CharAccuracy &accuracy) {
    std::string text;
    for (const Confusion &c : accuracy.confusions) text += ConfusionText(c) + "; ";
    return text;
}

// Accuracy is 1 - distance / characters, with white space left out of both: "HP 100/250" counts 9
// characters, and one misread gives 1 - 1/9. With nothing expected there is nothing to divide by:
// an empty reading scores 1, any extra glyph 0.
TEST(CharAccuracy, EditDistanceOverCharactersWithoutWhiteSpace) {
    const struct {
        std::vector<std::string> expected;
        std::string read;
        size_t characters;
        size_t distance;
        double accuracy;
        std::string confusions;
    } cases[] = {
        {{"HP 100/250"}, "HP 100/250\n", 9, 0, 1.0, ""},
        {{"HP 100/250"}, "HP 100X250", 9, 1, 1 - 1 / 9.0, "/ → X ×1; "},
        {{"AB", "CD"}, "A B\n\nC  D\n", 4, 0, 1.0, ""},              // rows and spaces part nothing
        {{"V5.1"}, "V51", 4, 1, 0.75, ". → (none) ×1; "},            // a dropped point
        {{"ab"}, "axb", 2, 1, 0.5, "(none) → x ×1; "},               // an extra glyph
        {{"设置 川"}, "设直川", 3, 1, 1 - 1 / 3.0, "置 → 直 ×1; "},  // characters, not bytes
        {{"a/b/c,"}, "aXbXc1", 6, 3, 0.5, "/ → X ×2; , → 1 ×1; "},   // most frequent first
        {{"abc"}, "", 3, 3, 0.0, "a → (none) ×1; b → (none) ×1; c → (none) ×1; "},
        {{"ab"}, "wxyz", 2, 4, 0.0, ""},  // never below 0
        {{}, "", 0, 0, 1.0, ""},
        {{" "}, "x", 0, 1, 0.0, "(none) → x ×1; "},
    };
    for (const auto &c : cases) {
        const CharAccuracy accuracy = ScoreReading(c.expected, c.read);
        SCOPED_TRACE(c.read);
        EXPECT_EQ(accuracy.characters, c.characters);
        EXPECT_EQ(accuracy.distance, c.distance);
        EXPECT_DOUBLE_EQ(accuracy.accuracy, c.accuracy);
        // Here 1 - 4/2 would be -1 and must come out as 0. Its confusions are not compared,
        // because several alignments share the distance of 4.
        if (c.read != "wxyz") {
            EXPECT_EQ(Confusions(accuracy), c.confusions);
        }
    }
}

// Three errors in 7 characters give 1 - 3/7 = 0.5714. The limit of 1 keeps the most frequent
// confusion and drops ", → 1".
TEST(CharAccuracy, TextForTheLog) {
    const CharAccuracy accuracy = ScoreReading({"a/b/c,d"}, "aXbXc1d");
    EXPECT_EQ(AccuracyText(accuracy, 1),
              "0.5714 character accuracy, 7 characters, edit distance 3\n"
              "  / → X ×2");
}

}  // namespace

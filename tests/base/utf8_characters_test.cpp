// Splitting UTF-8 into characters, whole or broken.
#include "base/utf8_characters.h"

#include <gtest/gtest.h>

using qm::base::Utf8Characters;

// In these cases no byte is lost: a cut-off sequence stays together as one piece, and a stray
// continuation byte forms its own.
TEST(Utf8Characters, WholeAndBrokenSequences) {
    // Some literals are split after the escape because \xE6 followed directly by "ab" would read
    // those letters as hex digits.
    struct Case {
        const char *name;
        std::string text;
        std::vector<std::string> expected;
    } cases[] = {
        {"empty", "", {}},
        {"ASCII and a blank", "a b", {"a", " ", "b"}},
        {"two, three and four bytes", "é文😀", {"é", "文", "😀"}},
        {"a lead cut off at the end", "a\xE6\x96", {"a", "\xE6\x96"}},
        {"a lead followed by ASCII",
         "\xE6"
         "ab",
         {"\xE6", "a", "b"}},
        {"a stray continuation byte",
         "\x80"
         "a",
         {"\x80", "a"}},
    };
    for (const Case &c : cases) EXPECT_EQ(Utf8Characters(c.text), c.expected) << c.name;
}

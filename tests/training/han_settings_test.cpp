// Which libraries the legacy chain trains with Tesseract's settings for Chinese.
#include "training/han_settings.h"

#include <gtest/gtest.h>

using namespace qm::training;

TEST(HoldsHan, AnyIdeographCounts) {
    struct Case {
        const char *characters;
        bool expected;
    } cases[] = {
        {"", false},
        {"ABC12", false},
        {"图窗删", true},
        {"0123456789/图", true},
        {"\xF0\xA0\x80\x80\xE3\x90\x80x", true},  // U+20000 and U+3400: outside the common block
        {"\xE3\x80\x82\xEF\xBC\x8C\xE3\x81\x82", false},  // 。，あ: CJK but no ideographs
    };
    for (const Case &c : cases) EXPECT_EQ(HoldsHan(c.characters), c.expected) << c.characters;
}

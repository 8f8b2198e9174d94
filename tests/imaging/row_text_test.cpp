/*
 * Checks how ParseRowText turns typed UTF-8 into rows of glyphs, and what it says when it refuses.
 * Tables of inputs feed the parser; accepted rows are compared through Written, which makes word
 * gaps and joined marks visible as text, and refused ones through the exact message. Spaces are no
 * glyphs of their own but a count on the glyph that follows. Lines without glyphs give no row, so
 * each row carries the number of the line it came from.
 */
#include "imaging/row_text.h"

#include <gtest/gtest.h>

namespace qm::imaging {
namespace {

// A row written as its labels, a space before each glyph that starts a word.
std::string Written(const RowText &row) {
    std::string out;
    for (const RowGlyph &g : row.glyphs) {
        // Any number of spaces is written as one, so exact counts need a check of their own.
        if (g.spacesBefore > 0) out += ' ';
        out += '[' + g.label + ']';
    }
    return out;
}

TEST(ParseRowText, ReadsRowsGlyphsAndWordGaps) {
    struct Case {
        const char *name;
        std::string text;
        std::vector<std::string> rows;  // as Written
        std::vector<int> lines;
    };
    const Case cases[] = {
        {"plain", "HP 100/250\nV5.1\n", {"[H][P] [1][0][0][/][2][5][0]", "[V][5][.][1]"}, {1, 2}},
        {"bom, CR LF, blank and space-only lines",
         "\xEF\xBB\xBF  AB\r\n\r\n   \r\nC  D  \r\n",
         {"[A][B]", "[C] [D]"},
         {1, 4}},
        {"lone CR ends a line, no end at the end", "a\rb", {"[a]", "[b]"}, {1, 2}},
        {"tab, no-break and ideographic space part words",
         "a\tb\xC2\xA0"
         "c\xE8\xAE\xBE\xE3\x80\x80\xE7\xBD\xAE",
         {"[a] [b] [c][\xE8\xAE\xBE] [\xE7\xBD\xAE]"},
         {1}},
        {"combining marks and variation selectors join their character",
         "e\xCC\x81t a\xCC\x88\xCC\x81 \xE8\xBE\xBA\xEF\xB8\x80",
         {"[e\xCC\x81][t] [a\xCC\x88\xCC\x81] [\xE8\xBE\xBA\xEF\xB8\x80]"},
         {1}},
        {"zero-width characters draw nothing",
         "a\xE2\x80\x8B"
         "b\xEF\xBB\xBF"
         "c",
         {"[a][b][c]"},
         {1}},
        {"four-byte characters", "\xF0\xA0\x80\x80x", {"[\xF0\xA0\x80\x80][x]"}, {1}},
        {"nothing to read", "\n \r\n\t\n", {}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const RowTextParse parse = ParseRowText(c.text);
        ASSERT_TRUE(parse.Ok()) << parse.error;
        ASSERT_EQ(parse.rows.size(), c.rows.size());
        for (size_t i = 0; i < c.rows.size(); ++i) {
            EXPECT_EQ(Written(parse.rows[i]), c.rows[i]);
            EXPECT_EQ(parse.rows[i].line, c.lines[i]);
        }
    }
}

TEST(ParseRowText, KeepsTheLineAsTypedAndCountsSpaces) {
    const RowTextParse parse = ParseRowText("\xEF\xBB\xBFLVL  07\r\n");
    ASSERT_EQ(parse.rows.size(), 1u);
    EXPECT_EQ(parse.rows[0].text, "LVL  07");
    // Index 3 is the 0, as L, V and L take 0 to 2 and the two spaces take none.
    EXPECT_EQ(parse.rows[0].glyphs[3].spacesBefore, 2);
    EXPECT_EQ(parse.rows[0].glyphs[3].codePoint, U'0');
    EXPECT_EQ(RowLabels(parse.rows[0]), "LVL07");
}

TEST(ParseRowText, RefusesWhatIsNoTextAndNamesTheLine) {
    struct Case {
        const char *name;
        std::string text;
        std::string error;
    };
    // Lines and bytes count from 1, and the byte named is the first of the bad sequence: after ab
    // it is byte 3, though the sequence breaks off later.
    const Case cases[] = {
        {"stray continuation byte",
         "ok\n\x80"
         "a",
         "line 2: not valid UTF-8 at byte 1 of the line"},
        {"truncated sequence", "ab\xE4\xB8", "line 1: not valid UTF-8 at byte 3 of the line"},
        {"sequence cut by the line end", "\xE4\xB8\nab",
         "line 1: not valid UTF-8 at byte 1 of the line"},
        {"overlong slash", "\xC0\xAF", "line 1: not valid UTF-8 at byte 1 of the line"},
        {"overlong three-byte", "\xE0\x80\xAF", "line 1: not valid UTF-8 at byte 1 of the line"},
        {"surrogate", "x\n\ny\xED\xA0\x80", "line 3: not valid UTF-8 at byte 2 of the line"},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80", "line 1: not valid UTF-8 at byte 1 of the line"},
        {"Latin-1 text", "caf\xE9", "line 1: not valid UTF-8 at byte 4 of the line"},
        {"control character",
         "a\x01"
         "b",
         "line 1: control character U+0001"},
        {"C1 control", "a\xC2\x85", "line 1: control character U+0085"},
        {"mark without a character",
         "\xCC\x81"
         "a",
         "line 1: combining mark U+0301 has no "
         "character before it"},
        {"mark after a space", "a \xCC\x81",
         "line 1: combining mark U+0301 has no character "
         "before it"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const RowTextParse parse = ParseRowText(c.text);
        EXPECT_EQ(parse.error, c.error);
        // A refusal gives no rows at all, even where an earlier line such as ok was readable.
        EXPECT_TRUE(parse.rows.empty());
    }
}

}  // namespace
}  // namespace qm::imaging

// The Lua snippet: both templates byte for byte, language names, and a
// language name that needs escaping, checked by a real Lua interpreter.
#include "testing/snippet.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "testing/language_name.h"
#include "testing/lua_literal.h"

using namespace qm::imaging;
using namespace qm::testing;

namespace {

// Fills in just the fields these snippets are built from. Mask, size and receiver keep their
// defaults, since no recognition runs here.
TestJob LastTest(const std::string &dictPath, int psm, int oem, int level) {
    TestJob job;
    job.dictPath = dictPath;
    job.psm = psm;
    job.oem = oem;
    job.level = level;
    return job;
}

// The range is left, top, right, bottom, and the snippet prints the four numbers in that order.
// The values differ from one another, so swapped arguments would show in the text.
SnippetControls Controls(int findCmd) {
    SnippetControls controls;
    controls.findCmdSelection = findCmd;
    controls.range = ViewRect{10, 20, 110, 60};
    controls.method = 0;
    controls.threshold = 150;
    controls.maximum = 255;
    return controls;
}

}  // namespace

TEST(Snippet, TextExTemplateByteForByte) {
    const std::string snippet =
        FormatSnippet(LastTest("C:\\fonts\\dict.traineddata", 7, 3, 3), Controls(0));
    // Comparing the whole string pins the tabs, the CRLF line ends and the argument order at once.
    // The Windows path is cut at its backslashes, so only dict reaches createOcr.
    EXPECT_EQ(snippet,
              "local handle = createOcr(\"dict\",7,3)\r\n"
              "if handle ~= 0 then\r\n"
              "\tlocal text = ocrTextEx(handle,10,20,110,60,0,150,255)\r\n"
              "\tif text ~= nil then\r\n"
              "\t\tprint(\"ret=>\"..text)\r\n"
              "\tend\r\n"
              "\treleaseOcr(handle)\r\n"
              "end\r\n");
}

// Selection 0 is the one value that gives ocrTextEx. A negative selection and one past the known
// commands fall into the same branch as 1, and that form carries an extra 3 between the range and
// the method.
TEST(Snippet, TextExJTemplateForEveryOtherSelection) {
    const std::string expected =
        "local handle = createOcr(\"dict\",7,3)\r\n"
        "if handle ~= 0 then\r\n"
        "\tlocal text = ocrTextExJ(handle,10,20,110,60,3,0,150,255)\r\n"
        "\tif text ~= nil then\r\n"
        "\t\tprint(\"ret=>\"..text)\r\n"
        "\tend\r\n"
        "\treleaseOcr(handle)\r\n"
        "end\r\n";
    for (int selection : {1, -1, 5}) {
        EXPECT_EQ(FormatSnippet(LastTest("/home/u/dict.traineddata", 7, 3, 3), Controls(selection)),
                  expected)
            << selection;
    }
}

TEST(LanguageName, TheFileNameWithoutItsSuffixDotsKept) {
    // The suffix goes only when it ends the name and something stands before it: x.traineddata.bak
    // stays whole, and .traineddata stays too because cutting it would leave an empty language.
    // Both slash kinds separate folders, even mixed in one path, and a path ending in a separator
    // gives an empty name.
    const struct {
        const char *path;
        const char *fileName;
        const char *language;
    } cases[] = {
        {"C:\\fonts\\a.b.traineddata", "a.b.traineddata", "a.b"},
        {"/fonts/hud.v2.traineddata", "hud.v2.traineddata", "hud.v2"},
        {"/fonts/x.traineddata.bak", "x.traineddata.bak", "x.traineddata.bak"},
        {"/fonts/.traineddata", ".traineddata", ".traineddata"},
        {"/home/u/dict.traineddata", "dict.traineddata", "dict"},
        {"dict.traineddata", "dict.traineddata", "dict"},
        {"C:\\x/y\\.hidden", ".hidden", ".hidden"},
        {"/fonts/.hidden.traineddata", ".hidden.traineddata", ".hidden"},
        {"/fonts/plain", "plain", "plain"},
        {"/fonts/", "", ""},
        {"C:\\中文\\字库.traineddata", "字库.traineddata", "字库"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(FileNameOf(c.path), c.fileName) << c.path;
        EXPECT_EQ(LanguageFromDictPath(c.path), c.language) << c.path;
    }
}

TEST(Snippet, DottedNameIsTheLanguageWhole) {
    const std::string snippet =
        FormatSnippet(LastTest("/fonts/hud.v2.traineddata", 6, 0, 0), Controls(0));
    // Only the first line matters here, so the text is cut at its first carriage return.
    EXPECT_EQ(snippet.substr(0, snippet.find('\r')), "local handle = createOcr(\"hud.v2\",6,0)");
}

TEST(LuaLiteral, EscapesWhatWouldEndOrBendTheString) {
    // The control byte is written as three decimal digits. Lua reads up to three digits after a
    // backslash, so byte 1 before a 9 has to become \0019; the short form \19 would be read as the
    // single character 19. Bytes of multi-byte characters and single quotes pass through, as the
    // literal is delimited by double quotes.
    const struct {
        std::string text;
        std::string escaped;
    } cases[] = {
        {"dict", "dict"},
        {"a\"b", "a\\\"b"},
        {"a\\b", "a\\\\b"},
        {"a\\", "a\\\\"},
        {"l\nr\rt\t", "l\\nr\\rt\\t"},
        {std::string("\x01") + "9", "\\0019"},
        {"字库", "字库"},
        {"it's", "it's"},
    };
    for (const auto &c : cases) EXPECT_EQ(EscapeLuaString(c.text), c.escaped) << c.text;
}

namespace {

// Runs a snippet under Lua with stand-ins for the script environment that
// print what the snippet passes; returns the printed lines.
std::string RunUnderLua(const std::string &snippet) {
    const std::string path = testing::TempDir() + "snippet.lua";
    // Binary mode keeps the CRLF line ends and the raw bytes of the snippet as they are.
    std::ofstream script(path, std::ios::binary);
    script
        << "function createOcr(lang, psm, oem) io.write('createOcr[', lang, '] ', psm, ' ', oem, "
           "'\\n') return 1 end\n"
           "function ocrTextEx(...) io.write('ocrTextEx ', table.concat({...}, ' '), '\\n') "
           "return 'T' end\n"
           "function releaseOcr(h) io.write('releaseOcr ', h, '\\n') end\n"
        << snippet;
    // Closing flushes the script to disk; otherwise Lua could read a file cut short.
    script.close();
    std::string out;
    // Standard error is joined to the output, so a Lua syntax error shows up in the failed
    // comparison.
    FILE *pipe = popen((std::string(QM_LUA_PROGRAM) + " " + path + " 2>&1").c_str(), "r");
    if (pipe == nullptr) return out;
    char buffer[256];
    size_t n = 0;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
    pclose(pipe);
    std::remove(path.c_str());
    return out;
}

}  // namespace

TEST(Snippet, NameWithQuotesStaysOneLuaString) {
    // A backslash cannot reach the name: it separates folders.
    const std::string name = "say \"hi\"\tto\x01";
    const std::string snippet =
        FormatSnippet(LastTest("/fonts/" + name + ".traineddata", 7, 3, 0), Controls(0));
    // The expected output holds the raw name, so the test passes only if Lua turns the escaped
    // literal back into the same bytes, quotes, tab and control byte included.
    EXPECT_EQ(RunUnderLua(snippet), "createOcr[" + name +
                                        "] 7 3\n"
                                        "ocrTextEx 1 10 20 110 60 0 150 255\n"
                                        "ret=>T\n"
                                        "releaseOcr 1\n");
}

/*
 * Builds a Lua script by filling one of two printf templates. FormatSnippet escapes the language
 * name, picks the template by the selected command and passes the values in placeholder order.
 * Format then measures the result and writes it into a buffer of that size.
 */
#include "testing/snippet.h"

#include <cstdio>
#include <vector>

#include "testing/language_name.h"
#include "testing/lua_literal.h"

namespace qm::testing {

namespace {

constexpr const char *kTextExTemplate =
    "local handle = createOcr(\"%s\",%d,%d)\r\nif handle ~= 0 then\r\n\tlocal text = "
    "ocrTextEx(handle,%d,%d,%d,%d,%d,%d,%d)\r\n\tif text ~= nil then\r\n\t\tprint(\"ret=>\".."
    "text)\r\n\tend\r\n\treleaseOcr(handle)\r\nend\r\n";

// Takes one number more than kTextExTemplate: the level, between the range's bottom and the
// method. The argument lists are therefore not interchangeable.
constexpr const char *kTextExJTemplate =
    "local handle = createOcr(\"%s\",%d,%d)\r\nif handle ~= 0 then\r\n\tlocal text = "
    "ocrTextExJ(handle,%d,%d,%d,%d,%d,%d,%d,%d)\r\n\tif text ~= nil then\r\n\t\tprint(\"ret=>\".."
    "text)\r\n\tend\r\n\treleaseOcr(handle)\r\nend\r\n";

// The arguments must match the format's placeholders in number and type, and strings must come as
// const char *, since they go through C varargs.
template <typename... Args>
std::string Format(const char *format, Args... args) {
    // With a null buffer, snprintf only returns the length without the terminator: "a%d" with 12
    // gives 3, so the buffer gets 4 bytes and the string 3.
    const int size = std::snprintf(nullptr, 0, format, args...);
    if (size <= 0) return std::string();
    std::vector<char> buffer(static_cast<size_t>(size) + 1);
    std::snprintf(buffer.data(), buffer.size(), format, args...);
    return std::string(buffer.data(), static_cast<size_t>(size));
}

}  // namespace

std::string FormatSnippet(const TestJob &lastTest, const SnippetControls &controls) {
    // A quote or backslash in the file name would otherwise end or bend the literal.
    const std::string language = EscapeLuaString(LanguageFromDictPath(lastTest.dictPath));
    const imaging::ViewRect &r = controls.range;
    if (controls.findCmdSelection == 0)
        return Format(kTextExTemplate, language.c_str(), lastTest.psm, lastTest.oem, r.left, r.top,
                      r.right, r.bottom, controls.method, controls.threshold, controls.maximum);
    return Format(kTextExJTemplate, language.c_str(), lastTest.psm, lastTest.oem, r.left, r.top,
                  r.right, r.bottom, lastTest.level, controls.method, controls.threshold,
                  controls.maximum);
}

}  // namespace qm::testing

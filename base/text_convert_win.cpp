/*
 * Converts between wide, code-page and UTF-8 text with the Win32 conversion calls. FromWide and
 * ToWide each call twice, first to measure and then to fill, and the narrow-to-narrow conversions
 * go through wide text.
 */
#include <windows.h>

#include "base/text_convert.h"

namespace qm::base {

namespace {

std::string FromWide(const std::wstring &text, UINT codePage) {
    // The Win32 conversions fail for a length of 0, so empty text is answered here.
    if (text.empty()) return std::string();
    // The explicit length leaves the terminator out of `size` and carries embedded zero characters
    // along.
    const int size = WideCharToMultiByte(codePage, 0, text.c_str(), static_cast<int>(text.size()),
                                         nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<size_t>(size), '\0');
    WideCharToMultiByte(codePage, 0, text.c_str(), static_cast<int>(text.size()), &out[0], size,
                        nullptr, nullptr);
    return out;
}

std::wstring ToWide(const std::string &text, UINT codePage) {
    if (text.empty()) return std::wstring();
    const int size =
        MultiByteToWideChar(codePage, 0, text.c_str(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring out(static_cast<size_t>(size), L'\0');
    MultiByteToWideChar(codePage, 0, text.c_str(), static_cast<int>(text.size()), &out[0], size);
    return out;
}

}  // namespace

std::string WideToAnsi(const std::wstring &text) {
    return FromWide(text, CP_ACP);
}
std::wstring AnsiToWide(const std::string &text) {
    return ToWide(text, CP_ACP);
}
std::string AnsiToUtf8(const std::string &text) {
    // With code page 1252, the byte E9 becomes U+00E9 and then C3 A9.
    return FromWide(ToWide(text, CP_ACP), CP_UTF8);
}
std::string Utf8ToAnsi(const std::string &text) {
    return FromWide(ToWide(text, CP_UTF8), CP_ACP);
}

}  // namespace qm::base

/*
 * Writes text as a JSON string byte by byte: a short escape if there is one, else a hexadecimal
 * escape for control bytes, else the byte itself.
 */
#include "json_string.h"

#include <cstdio>

namespace lexicore {

namespace {

// The short escape of a byte, or null when it has none.
const char *ShortEscape(char c) {
    switch (c) {
        case '"':
            return "\\\"";
        case '\\':
            return "\\\\";
        case '\n':
            return "\\n";
        case '\r':
            return "\\r";
        case '\t':
            return "\\t";
        default:
            return nullptr;
    }
}

}  // namespace

void AppendJsonString(std::string &out, std::string_view text) {
    out += '"';
    for (const char c : text) {
        if (const char *escape = ShortEscape(c)) {
            out += escape;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned char>(c));
            out += escaped;
        } else {
            out += c;
        }
    }
    out += '"';
}

}  // namespace lexicore

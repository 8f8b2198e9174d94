/*
 * Escapes text byte by byte for a double-quoted Lua literal, with short escapes where Lua has them
 * and decimal ones for the other control bytes.
 */
#include "testing/lua_literal.h"

#include <cstdio>

namespace qm::testing {

std::string EscapeLuaString(const std::string &text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        // Where char is signed, bytes from 0x80 are negative and would pass the test for control
        // bytes below.
        const auto byte = static_cast<unsigned char>(c);
        switch (c) {
            case '\\':
                out += "\\\\";
                break;
            case '"':
                out += "\\\"";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                if (byte < 0x20 || byte == 0x7F) {
                    // Three digits, so that a following digit cannot extend the escape.
                    char escaped[5];
                    // Byte 1 before the digit 7 gives \0017; a plain \17 would be read as byte 17.
                    std::snprintf(escaped, sizeof escaped, "\\%03u", static_cast<unsigned>(byte));
                    out += escaped;
                } else {
                    out += c;
                }
        }
    }
    return out;
}

}  // namespace qm::testing

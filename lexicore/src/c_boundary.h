// Helpers for the C boundary: buffers the caller frees with ocFree, and a
// guard that keeps exceptions inside the library.
#pragma once

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <string>

namespace lexicore {

// Buffers crossing the boundary come from malloc so that ocFree can release
// every kind of result the same way.
inline unsigned char *AllocBytes(size_t size) {
    return static_cast<unsigned char *>(std::malloc(size == 0 ? 1 : size));
}

inline char *CopyText(const std::string &text) {
    char *out = static_cast<char *>(std::malloc(text.size() + 1));
    if (out != nullptr) std::memcpy(out, text.c_str(), text.size() + 1);
    return out;
}

// Runs body and turns any exception into fallback.
template <typename T, typename F>
T Guard(T fallback, F &&body) noexcept {
    try {
        return body();
    } catch (...) {
        return fallback;
    }
}

template <typename F>
void GuardVoid(F &&body) noexcept {
    try {
        body();
    } catch (...) {
    }
}

}  // namespace lexicore

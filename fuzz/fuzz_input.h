// Reads sizes and flags off the front of a fuzzer's input, the rest stays data.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

class FuzzInput {
public:
    FuzzInput(const uint8_t *data, size_t size) : m_data(data), m_size(size) {}

    // The next byte, or 0 once the input is used up.
    uint8_t Byte() {
        if (m_used >= m_size) return 0;
        return m_data[m_used++];
    }
    // A value in 0..range-1 from the next byte.
    int Below(int range) { return range <= 1 ? 0 : Byte() % range; }

    const uint8_t *Rest() const { return m_data + m_used; }
    size_t RestSize() const { return m_size - m_used; }
    std::string RestText() const {
        return std::string(reinterpret_cast<const char *>(Rest()), RestSize());
    }

private:
    const uint8_t *m_data;
    size_t m_size;
    size_t m_used = 0;
};

// A broken property: abort, so that the fuzzer keeps the input as a crash.
#define FUZZ_CHECK(condition)                                                              \
    do {                                                                                   \
        if (!(condition)) {                                                                \
            __builtin_printf("%s:%d: check failed: %s\n", __FILE__, __LINE__, #condition); \
            std::abort();                                                                  \
        }                                                                                  \
    } while (0)

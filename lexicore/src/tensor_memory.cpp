/*
 * Hands out and frees large buffers aligned to kLargeBuffer, with huge pages requested where
 * available.
 */
#include <cstdlib>
#include <new>

#include "plan_net.h"

#ifdef __linux__
#include <sys/mman.h>
#endif

namespace lexicore {

void *AllocateLarge(size_t bytes) {
    // aligned_alloc expects a multiple of the alignment, so the size is rounded up.
    const size_t rounded = (bytes + kLargeBuffer - 1) / kLargeBuffer * kLargeBuffer;
    void *memory = std::aligned_alloc(kLargeBuffer, rounded);
    if (memory == nullptr) throw std::bad_alloc();
#ifdef MADV_HUGEPAGE
    madvise(memory, rounded, MADV_HUGEPAGE);  // advice only: refused, it is still memory
#endif
    return memory;
}

void FreeLarge(void *memory) noexcept {
    std::free(memory);
}

}  // namespace lexicore

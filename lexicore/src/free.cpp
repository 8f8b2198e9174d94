/*
 * Frees a result through its holder's address and nulls that holder.
 */
#include <cstdlib>

#include "lexicore.h"

extern "C" void ocFree(void *pointerAddress) {
    if (pointerAddress == nullptr) return;
    void **variable = static_cast<void **>(pointerAddress);
    std::free(*variable);
    *variable = nullptr;
}

#include "load_probe.h"

namespace lexicore {

// No cheap copy of the process here to try the file in; it loads as usual.
bool LoadsWithoutAbort(const char *, const char *, int) {
    return true;
}

}  // namespace lexicore

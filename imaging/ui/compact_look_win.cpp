#include "imaging/ui/compact_look.h"

namespace qm::imaging {

// Native Windows controls already match dialog units.
void ApplyCompactLook() {}

}  // namespace qm::imaging

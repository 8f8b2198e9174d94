#include "compact_look.h"

// Native Windows controls already match dialog units.
void ApplyCompactLook() {}

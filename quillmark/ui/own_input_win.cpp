// A modal dialog disables only the windows that exist when it starts; one
// made later takes input beside it without help.
#include "quillmark/ui/own_input.h"

namespace qm::quillmark {

bool ShareModalInput(wxDialog &) {
    return false;
}

void RestoreModalInput(wxDialog &, bool) {}

}  // namespace qm::quillmark

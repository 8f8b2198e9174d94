// Input for a window standing beside the trainer's modal dialog.
#pragma once

class wxDialog;

namespace qm::quillmark {

// Lets the windows beside a modal window take input while they are shown:
// true when the modal window had to let go of input for that, to be handed
// to RestoreModalInput when they are gone.
bool ShareModalInput(wxDialog &modal);
void RestoreModalInput(wxDialog &modal, bool shared);

}  // namespace qm::quillmark

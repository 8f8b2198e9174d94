// GTK gives a modal window all input of the program's windows. While another
// window stands beside it, the modal window stops being modal for GTK (the
// modal loop goes on), and becomes so again afterwards. The functions are
// looked up in the already loaded toolkit, so no toolkit headers are needed.
#include <dlfcn.h>
#include <wx/dialog.h>

#include "quillmark/ui/own_input.h"

namespace qm::quillmark {

namespace {

template <typename F>
F Lookup(const char *name) {
    return reinterpret_cast<F>(dlsym(RTLD_DEFAULT, name));
}

using GetModal = int (*)(void *);
using SetModal = void (*)(void *, int);

}  // namespace

bool ShareModalInput(wxDialog &modal) {
    const auto getModal = Lookup<GetModal>("gtk_window_get_modal");
    const auto setModal = Lookup<SetModal>("gtk_window_set_modal");
    void *widget = modal.GetHandle();
    if (!getModal || !setModal || !widget || !getModal(widget)) return false;
    setModal(widget, 0);
    return true;
}

void RestoreModalInput(wxDialog &modal, bool shared) {
    const auto setModal = Lookup<SetModal>("gtk_window_set_modal");
    void *widget = modal.GetHandle();
    if (shared && setModal && widget && modal.IsModal()) setModal(widget, 1);
}

}  // namespace qm::quillmark

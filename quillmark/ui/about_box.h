// The about box and the program's icon.
#pragma once

#include <wx/icon.h>

class wxWindow;

namespace qm::quillmark {

wxIcon TrainerIcon();
void ShowAboutBox(wxWindow *parent, const wxIcon &icon);

}  // namespace qm::quillmark

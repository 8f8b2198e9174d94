// The about entry of the dialog's window menu.
#pragma once

#include <wx/string.h>

#include <functional>

class wxTopLevelWindow;

namespace qm::quillmark {

// Appends a separator and the entry to the window's system menu. Where the
// window system offers none to programs, the entry goes into a menu on a
// right click on the dialog's free area.
void AddAboutEntry(wxTopLevelWindow &window, const wxString &text, int command,
                   std::function<void()> onChosen);

}  // namespace qm::quillmark

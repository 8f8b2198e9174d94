/*
 * Puts the about entry behind a separator in the window's own system menu and binds its command id
 * to the callback, while an empty text adds neither.
 */
#include <wx/menu.h>
#include <wx/toplevel.h>

#include "quillmark/ui/system_menu.h"

namespace qm::quillmark {

void AddAboutEntry(wxTopLevelWindow &window, const wxString &text, int command,
                   std::function<void()> onChosen) {
    if (text.empty()) return;
    if (wxMenu *menu = window.MSWGetSystemMenu()) {
        menu->AppendSeparator();
        menu->Append(command, text);
    }
    window.Bind(
        wxEVT_MENU, [onChosen](wxCommandEvent &) { onChosen(); }, command);
}

}  // namespace qm::quillmark

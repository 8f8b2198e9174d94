// GTK gives programs no access to the window manager's menu.
#include <wx/menu.h>
#include <wx/toplevel.h>

#include "quillmark/ui/system_menu.h"

namespace qm::quillmark {

void AddAboutEntry(wxTopLevelWindow &window, const wxString &text, int command,
                   std::function<void()> onChosen) {
    if (text.empty()) return;
    window.Bind(wxEVT_CONTEXT_MENU, [&window, text, command](wxContextMenuEvent &event) {
        // Context menu events climb from the controls to the window; those are passed on, so the
        // entry appears only on the free area.
        if (event.GetEventObject() != &window) {
            event.Skip();
            return;
        }
        wxMenu menu;
        menu.Append(command, text);
        window.PopupMenu(&menu);
    });
    // PopupMenu sends the choice to the window as a menu event, which arrives here.
    window.Bind(
        wxEVT_MENU, [onChosen](wxCommandEvent &) { onChosen(); }, command);
}

}  // namespace qm::quillmark

// Dialog templates are laid out in dialog units for compact native controls;
// where the toolkit's controls are roomier, this trims their inner padding so
// texts fit the template's sizes. Call once before creating dialogs.
#pragma once

namespace qm::imaging {

void ApplyCompactLook();

}  // namespace qm::imaging

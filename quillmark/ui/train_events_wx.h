// The training job's and tool runner's messages as wx events queued to the
// trainer dialog: an int (percent or result) and a text.
#pragma once

#include <wx/event.h>

namespace qm::quillmark {

wxDECLARE_EVENT(WM_TRAIN_PROGRESS, wxThreadEvent);
wxDECLARE_EVENT(WM_TRAIN_DONE, wxThreadEvent);
wxDECLARE_EVENT(WM_TOOL_OUTPUT, wxThreadEvent);

}  // namespace qm::quillmark

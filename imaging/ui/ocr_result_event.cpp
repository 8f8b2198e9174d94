/*
 * Gives the recognition result event its one definition across the program.
 */
#include "imaging/ui/ocr_result_event.h"

namespace qm::imaging {

wxDEFINE_EVENT(WM_OCR_RESULT, OcrResultEvent);

}  // namespace qm::imaging

/*
 * Asks for the picture's dimensions first and lets wx decode only when they are acceptable, so a
 * refused picture never costs a full decode.
 */
#include "imaging/ui/picture_loader.h"

#include <wx/log.h>

#include "imaging/picture_header.h"

namespace qm::imaging {

wxImage LoadViewPicture(const wxString &path) {
    int width = 0, height = 0;
    if (!PictureDimensions(std::string(path.utf8_str()), width, height) ||
        !PictureSizeAcceptable(width, height))
        return wxImage();
    wxLogNull quiet;  // a broken file gives no message
    wxImage image;
    if (!image.LoadFile(path, wxBITMAP_TYPE_ANY)) return wxImage();
    return image;
}

}  // namespace qm::imaging

// "本地图片": a PNG or BMP file through wx's image loader.
#pragma once

#include <wx/image.h>
#include <wx/string.h>

namespace qm::imaging {

// The picture, or an invalid image when the file cannot be read, is not a
// PNG or BMP, or is too large to decode. Shows nothing either way.
wxImage LoadViewPicture(const wxString &path);

}  // namespace qm::imaging

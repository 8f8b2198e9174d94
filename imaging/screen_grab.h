// The screen behind the capture window: a frozen copy of the primary screen,
// and keeping the pointer inside an area while a capture runs.
#pragma once

#include "imaging/pixel_rect.h"
#include "imaging/rgb_image.h"

namespace qm::imaging {

// Size of the primary screen; false when no display can be reached.
bool PrimaryScreenSize(int &width, int &height);

// Copies the primary screen; false (out unchanged) when that is not possible.
bool GrabScreen(RgbImage &out);

// Confines the pointer to area (screen pixels, right and bottom exclusive)
// until ReleasePointer. Where the system cannot confine it, the caller feeds
// every pointer position through KeepPointerInside.
void ConfinePointer(const PixelRect &area);
void ReleasePointer();
// Clamps p into the confining area, moving the pointer there if it was outside.
void KeepPointerInside(PixelPoint &p);

}  // namespace qm::imaging

// The paint of the view without a window: canvas, outlines, magnification.
#include <algorithm>

#include "imaging/picture_model.h"

namespace qm::imaging {

namespace {

// Draws into a buffer it does not own: four bytes per pixel, rows of width pixels without padding.
struct Canvas {
    int width;
    int height;
    std::vector<unsigned char> &pixels;

    void Put(int x, int y, uint32_t argb) {
        if (x < 0 || y < 0 || x >= width || y >= height) return;
        unsigned char *p = pixels.data() + (static_cast<size_t>(y) * width + x) * 4;
        // The lowest byte goes first: 0x00FF8040 is stored as 40, 80, FF. The colour's own top
        // byte is ignored and the pixel is always opaque.
        p[0] = static_cast<unsigned char>(argb);
        p[1] = static_cast<unsigned char>(argb >> 8);
        p[2] = static_cast<unsigned char>(argb >> 16);
        p[3] = 0xFF;
    }

    // A one-pixel stroke of the rectangle's edges, as a pen of width 1 draws it.
    void Stroke(const OutlineRect &r, uint32_t argb) {
        // Both edges are inclusive, so x = 5 and width = 10 touch columns 5 to 15, and a width of
        // 0 still draws a line.
        if (r.width < 0 || r.height < 0) return;
        // Limiting the loop keeps a huge rectangle from costing more than the canvas. An edge
        // outside the canvas is dropped by Put, not moved to the border.
        const int x0 = std::max(r.x, 0);
        const int x1 = std::min(r.x + r.width, width - 1);
        for (int x = x0; x <= x1; ++x) {
            Put(x, r.y, argb);
            Put(x, r.y + r.height, argb);
        }
        const int y0 = std::max(r.y, 0);
        const int y1 = std::min(r.y + r.height, height - 1);
        for (int y = y0; y <= y1; ++y) {
            Put(r.x, y, argb);
            Put(r.x + r.width, y, argb);
        }
    }
};

}  // namespace

// Composes the view at original size first and magnifies it afterwards, so at zoom 3 the one-pixel
// outlines become three pixels thick along with the picture.
void PictureModel::ComposeView(std::vector<unsigned char> &out) const {
    const int w = m_clientWidth;
    const int h = m_clientHeight;
    std::vector<unsigned char> canvasPixels(static_cast<size_t>(w) * h * 4, 0);
    for (size_t i = 3; i < canvasPixels.size(); i += 4) canvasPixels[i] = 0xFF;
    Canvas canvas{w, h, canvasPixels};

    const int copyWidth = std::min(m_imageWidth, w);
    const int copyHeight = std::min(m_imageHeight, h);
    for (int y = 0; y < copyHeight && !m_surface.empty(); ++y) {
        // Source rows are m_rowLength bytes apart but canvas rows w * 4, so each row's start is
        // worked out separately. The fourth byte is not copied; the canvas already holds 0xFF
        // there.
        const unsigned char *src = m_surface.data() + static_cast<size_t>(y) * m_rowLength;
        unsigned char *dst = canvasPixels.data() + static_cast<size_t>(y) * w * 4;
        for (int x = 0; x < copyWidth; ++x) {
            dst[4 * x] = src[4 * x];
            dst[4 * x + 1] = src[4 * x + 1];
            dst[4 * x + 2] = src[4 * x + 2];
        }
    }
    if (m_labelling) {
        for (const LabelledBox &glyph : m_labelled)
            canvas.Stroke(OutlineRect{glyph.box.x, glyph.box.y, glyph.box.width, glyph.box.height},
                          glyph.label.empty() ? kUnlabelledColour : kLabelledColour);
    } else {
        for (const OutlineRect &r : m_outlines) canvas.Stroke(r, kBoxOutlineColour);
    }
    // Drawn last, so the selection stays visible where it crosses other outlines.
    if (m_selection) canvas.Stroke(*m_selection, kSelectionColour);

    // Magnify by the zoom and show the client-sized part at the offsets;
    // beyond the magnified canvas the window stays black.
    out.assign(static_cast<size_t>(w) * h * 4, 0);
    // Computed in 64 bits, because client size times zoom could exceed an int.
    const long long magnifiedWidth = static_cast<long long>(w) * m_zoom;
    const long long magnifiedHeight = static_cast<long long>(h) * m_zoom;
    for (int y = 0; y < h; ++y) {
        unsigned char *dst = out.data() + static_cast<size_t>(y) * w * 4;
        const long long my = static_cast<long long>(y) + m_offsetY;
        for (int x = 0; x < w; ++x) {
            const long long mx = static_cast<long long>(x) + m_offsetX;
            // Set before the range check, so pixels outside the magnified canvas come out opaque
            // black rather than transparent.
            dst[4 * x + 3] = 0xFF;
            // A zoom of 0 gives a magnified size of 0, so every pixel is skipped before the
            // division below.
            if (mx < 0 || my < 0 || mx >= magnifiedWidth || my >= magnifiedHeight) continue;
            // Each canvas pixel covers zoom x zoom output pixels: at zoom 3 and offset 4, output
            // column 3 gives mx = 7 and reads canvas column 2.
            const unsigned char *src =
                canvasPixels.data() +
                (static_cast<size_t>(my / m_zoom) * w + static_cast<size_t>(mx / m_zoom)) * 4;
            std::copy(src, src + 3, dst + 4 * x);
        }
    }
}

}  // namespace qm::imaging

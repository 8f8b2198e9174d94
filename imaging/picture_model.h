// Everything of the image view that is not a window: the loaded picture, the
// engine matrix, the binarised picture, the glyph boxes and their outlines,
// zoom and offsets. The control draws it and feeds it the window's events.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "imaging/glyph_box.h"

struct LcMatrix;

namespace qm::imaging {

// A rectangle in view pixels: left and top inclusive, right and bottom exclusive.
struct ViewRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    bool IsZero() const { return left == 0 && top == 0 && right == 0 && bottom == 0; }
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
};

// An outline as the view draws it: the rectangle (x, y, width, height) stroked
// with a one-pixel pen, so its lines lie on columns x and x + width and rows y
// and y + height.
struct OutlineRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

// Colours of the view, 0xAARRGGBB.
inline constexpr uint32_t kBoxOutlineColour = 0xFF90EE90;
inline constexpr uint32_t kSelectionColour = 0xFFFF0000;
// A text being labelled: its glyphs with a label, and those without one yet.
inline constexpr uint32_t kLabelledColour = 0xFF00BFFF;
inline constexpr uint32_t kUnlabelledColour = 0xFFFFA500;

// A glyph of a text being labelled: its box and its label (UTF-8; empty while
// it has none).
struct LabelledBox {
    GlyphBox box;
    std::string label;
};
inline constexpr int kMaxZoom = 5;

class PictureModel {
public:
    // Pixels of the image surface are 4 bytes each: blue, green, red, unused,
    // as in a 32-bit screen bitmap; rows top-down, RowLength() bytes apart.
    static constexpr int kBitsPerPixel = 32;
    static constexpr int kBytesPerPixel = 4;

    PictureModel() = default;
    ~PictureModel();
    PictureModel(const PictureModel &) = delete;
    PictureModel &operator=(const PictureModel &) = delete;

    // Size of the client area (the canvas). Set at creation and on every
    // resize; the loaded picture keeps its load-time size.
    void SetClientSize(int width, int height);
    int ClientWidth() const { return m_clientWidth; }
    int ClientHeight() const { return m_clientHeight; }

    // Loads a picture: 4-byte pixels blue, green, red, unused, rows top-down,
    // `stride` bytes apart, `width` x `height` (negative sizes count by their
    // absolute value, as a bottom-up bitmap reports them; the rows given are
    // always top-down). The image surface takes the client size: the picture
    // at the top left, cut at the client size, black to its right and below.
    // Removes the outlines (not the box list), resets zoom and offsets, builds
    // the engine pixels (red, green, blue) and matrix; the binarised pixels
    // start black. With no pixels the load stops after the resets and the
    // previous picture stays; so it does when memory runs out. An empty client
    // area leaves the view without a picture. The pixels stay the caller's.
    // Returns whether a picture was taken.
    bool SetImage(const unsigned char *pixels, int width, int height, int stride);

    // Rebuilds the binarised picture from the engine matrix with the engine's
    // threshold (type is the threshold-type code, passed through). White only
    // inside the source extent. No matrix or a refused threshold: no change.
    // Returns whether the picture changed.
    bool Binarize(int threshold, int maximum, int type);

    // One byte per pixel of `area` (canvas pixels), 0xFF where the binarised
    // pixel is white, else 0, rows top-down. An all-zero area stands for the
    // client rectangle. The area is clipped to the image surface, and the
    // rectangle actually read (replacement and clipping included) is written
    // back, so the mask is area.Width() x area.Height(). Nothing without a
    // binarised picture, with an empty clipped area or without memory.
    std::optional<std::vector<unsigned char>> ExtractMask(ViewRect &area) const;

    // Client point to canvas pixel: (client + offset) / zoom, truncating.
    void ClientToCanvas(int clientX, int clientY, int &canvasX, int &canvasY) const;
    // Converts a client rectangle in place (all-zero = the client rectangle);
    // a converted right or bottom of 0 becomes 1.
    void ClientToCanvas(ViewRect &area) const;

    // First box of the boxes clicks pick (ActiveBoxes) containing the canvas
    // pixel, or null; HitIndex gives its place in them.
    const GlyphBox *HitTest(int canvasX, int canvasY) const;
    std::optional<size_t> HitIndex(int canvasX, int canvasY) const;
    // A left click at a client point: the selection becomes the first box
    // under it (or none). Returns that box, to be reported to the owner; the
    // pointer stays valid until the box list is replaced.
    const GlyphBox *Click(int clientX, int clientY);
    // Selects the box at `index` of ActiveBoxes as a click on it does; null
    // (and no selection) for an index beyond them.
    const GlyphBox *Select(size_t index);
    // Where the selection is in ActiveBoxes; nothing without a selection.
    std::optional<size_t> SelectedIndex() const { return m_selectedIndex; }

    // While a text is labelled its glyphs stand in for the box list: they are
    // drawn instead of the outlines and clicks pick them. The box list, its
    // outlines and the selection of before stay beneath and come back when the
    // labelling ends, unless a segmentation, a load or ClearOutlines changed
    // them meanwhile. Each call replaces the glyphs and empties the selection.
    void ShowLabelling(std::vector<LabelledBox> glyphs);
    void EndLabelling();
    bool IsLabelling() const { return m_labelling; }
    const std::vector<LabelledBox> &LabellingGlyphs() const { return m_labelled; }
    // The boxes clicks pick: the labelled glyphs' while labelling, else the box list.
    const std::vector<GlyphBox> &ActiveBoxes() const {
        return m_labelling ? m_labelledBoxes : m_boxes;
    }

    // One wheel notch at a client point. Only with the left Ctrl key held:
    // forward zooms in up to kMaxZoom, backward out down to 1, and the offsets
    // become (zoom - 1) x the point so the canvas pixel stays under the cursor.
    // Returns whether zoom or offsets changed (then repaint).
    bool WheelNotch(bool leftCtrlDown, bool forward, int clientX, int clientY);

    // Empties the box outlines and the selection; the box list stays.
    void ClearOutlines();

    // Replaces the box list; the outlines become those of the new boxes and
    // the selection is emptied. Pointers to earlier boxes become invalid.
    void ReplaceBoxes(std::vector<GlyphBox> boxes);

    // Composes what the window shows: the image surface over black on a
    // client-sized canvas, the box outlines, the selection, magnified by the
    // zoom and shifted by the offsets. Writes ClientWidth() x ClientHeight()
    // pixels of 4 bytes (blue, green, red, 0xFF), rows top-down, into `out`.
    void ComposeView(std::vector<unsigned char> &out) const;

    bool HasImage() const { return !m_surface.empty(); }
    bool HasBinarised() const { return !m_binarised.empty(); }
    LcMatrix *Matrix() const { return m_matrix; }

    int SourceWidth() const { return m_sourceWidth; }
    int SourceHeight() const { return m_sourceHeight; }
    int ImageWidth() const { return m_imageWidth; }
    int ImageHeight() const { return m_imageHeight; }
    int RowLength() const { return m_rowLength; }

    // The image surface as shown: the loaded picture until the first
    // binarisation, the binarised picture afterwards. Empty without an image.
    const std::vector<unsigned char> &SurfacePixels() const { return m_surface; }
    // The binarised picture (white: bytes 0-2 are 0xFF, black: 0).
    const std::vector<unsigned char> &BinarisedPixels() const { return m_binarised; }
    // The picture for the engine: red, green, blue, unused.
    const std::vector<unsigned char> &EnginePixels() const { return m_enginePixels; }

    const std::vector<GlyphBox> &Boxes() const { return m_boxes; }
    const std::vector<OutlineRect> &Outlines() const { return m_outlines; }
    const std::optional<OutlineRect> &Selection() const { return m_selection; }

    int Zoom() const { return m_zoom; }
    int OffsetX() const { return m_offsetX; }
    int OffsetY() const { return m_offsetY; }

private:
    void ReleaseMatrix();
    // Empties the box list's selection, which lies beneath while labelling.
    void ClearBoxSelection();

    int m_clientWidth = 0;
    int m_clientHeight = 0;
    int m_sourceWidth = 0;
    int m_sourceHeight = 0;
    int m_imageWidth = 0;
    int m_imageHeight = 0;
    int m_rowLength = 0;
    std::vector<unsigned char> m_surface;
    std::vector<unsigned char> m_enginePixels;
    std::vector<unsigned char> m_binarised;
    LcMatrix *m_matrix = nullptr;
    std::vector<GlyphBox> m_boxes;
    std::vector<OutlineRect> m_outlines;
    std::optional<OutlineRect> m_selection;
    std::optional<size_t> m_selectedIndex;
    bool m_labelling = false;
    std::vector<LabelledBox> m_labelled;
    std::vector<GlyphBox> m_labelledBoxes;
    // The box list's selection, kept while labelling.
    std::optional<OutlineRect> m_boxSelection;
    std::optional<size_t> m_boxSelectedIndex;
    int m_zoom = 1;
    int m_offsetX = 0;
    int m_offsetY = 0;
};

}  // namespace qm::imaging

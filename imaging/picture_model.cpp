/*
 * Holds a picture as three equal-sized pixel buffers plus an engine matrix built over one of them,
 * together with the boxes a user can pick on it. SetImage fills all of these, Binarize reads the
 * matrix and rewrites the binarised and shown buffers, and ExtractMask cuts from the binarised
 * one. A click passes through ClientToCanvas and HitIndex to Select, which works on whichever list
 * ActiveBoxes returns. Labelling swaps that list and parks the earlier selection, so code that
 * clears a selection must know which of the two it means.
 */
#include "imaging/picture_model.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

#include "lexicore.h"

namespace qm::imaging {

PictureModel::~PictureModel() {
    ReleaseMatrix();
}

// The null left behind is what makes Binarize refuse to run until another picture is loaded.
void PictureModel::ReleaseMatrix() {
    delMat(m_matrix);
    m_matrix = nullptr;
}

void PictureModel::SetClientSize(int width, int height) {
    m_clientWidth = std::max(width, 0);
    m_clientHeight = std::max(height, 0);
}

// The resets come first and hold even when the load then fails; the picture members change only
// once every buffer has been allocated.
bool PictureModel::SetImage(const unsigned char *pixels, int width, int height, int stride) {
    m_outlines.clear();
    // While labelling this empties only the parked selection, so the glyphs' own selection is
    // reset separately below.
    ClearBoxSelection();
    // Labelled glyphs belong to the picture they were cut from.
    if (m_labelling) {
        // Labelling mode itself stays on, so ActiveBoxes is empty until ShowLabelling or
        // EndLabelling is called.
        m_labelled.clear();
        m_labelledBoxes.clear();
        m_selection.reset();
        m_selectedIndex.reset();
    }
    m_zoom = 1;
    m_offsetX = 0;
    m_offsetY = 0;
    if (pixels == nullptr) return false;

    const int sourceWidth = std::abs(width);
    const int sourceHeight = std::abs(height);
    const int imageWidth = m_clientWidth;
    const int imageHeight = m_clientHeight;
    const int rowLength = imageWidth * kBytesPerPixel;
    if (imageWidth <= 0 || imageHeight <= 0) {
        ReleaseMatrix();
        m_surface.clear();
        m_enginePixels.clear();
        m_binarised.clear();
        m_sourceWidth = sourceWidth;
        m_sourceHeight = sourceHeight;
        m_imageWidth = m_imageHeight = m_rowLength = 0;
        return false;
    }

    std::vector<unsigned char> surface;
    std::vector<unsigned char> engine;
    std::vector<unsigned char> binarised;
    // Allocating into locals means that running out of memory leaves the previous buffers, sizes
    // and matrix consistent with one another.
    try {
        const size_t size = static_cast<size_t>(rowLength) * static_cast<size_t>(imageHeight);
        surface.assign(size, 0);
        engine.assign(size, 0);
        binarised.assign(size, 0);  // black until the first binarisation
    } catch (const std::bad_alloc &) {
        return false;
    }

    // The picture at the top left, cut at the surface, black elsewhere.
    const int copyWidth = std::min(sourceWidth, imageWidth);
    // A 500 x 100 picture on a 300 x 200 surface copies 300 x 100 pixels; the zero fill supplies
    // the black rows below.
    const int copyHeight = std::min(sourceHeight, imageHeight);
    for (int y = 0; y < copyHeight; ++y) {
        const unsigned char *src = pixels + static_cast<ptrdiff_t>(y) * stride;
        unsigned char *dst = surface.data() + static_cast<size_t>(y) * rowLength;
        for (int x = 0; x < copyWidth; ++x) {
            // Only three bytes are copied, so the fourth stays 0 whatever the caller's pixels hold
            // there.
            dst[4 * x] = src[4 * x];
            dst[4 * x + 1] = src[4 * x + 1];
            dst[4 * x + 2] = src[4 * x + 2];
        }
    }
    // The engine reads red, green, blue.
    for (size_t i = 0; i < surface.size(); i += kBytesPerPixel) {
        // Bytes 10, 20, 30 on the surface become 30, 20, 10 here.
        engine[i] = surface[i + 2];
        engine[i + 1] = surface[i + 1];
        engine[i + 2] = surface[i];
    }

    // The old matrix goes before m_enginePixels is replaced, so it never outlives the buffer it
    // was built from.
    ReleaseMatrix();
    m_sourceWidth = sourceWidth;
    m_sourceHeight = sourceHeight;
    m_imageWidth = imageWidth;
    m_imageHeight = imageHeight;
    m_rowLength = rowLength;
    m_surface = std::move(surface);
    m_enginePixels = std::move(engine);
    m_binarised = std::move(binarised);
    m_matrix =
        newMat(m_enginePixels.data(), m_imageWidth, m_imageHeight, m_rowLength, kBytesPerPixel);
    return true;
}

bool PictureModel::Binarize(int threshold, int maximum, int type) {
    if (m_matrix == nullptr) return false;
    unsigned char *result =
        thresoldImage(type, m_matrix, threshold, maximum, m_imageWidth, m_imageHeight);
    if (result == nullptr) return false;
    // Columns and rows beyond the source stay black whatever the engine returned for them: a
    // source 100 wide on a surface 300 wide can be white only in columns 0 to 99.
    const int whiteWidth = std::min(m_sourceWidth, m_imageWidth);
    for (int y = 0; y < m_imageHeight; ++y) {
        // The result is read as one byte per pixel with rows m_imageWidth apart, whereas the
        // destination rows are m_rowLength apart.
        const unsigned char *src = result + static_cast<size_t>(y) * m_imageWidth;
        unsigned char *dst = m_binarised.data() + static_cast<size_t>(y) * m_rowLength;
        const bool rowInSource = y < m_sourceHeight;
        for (int x = 0; x < m_imageWidth; ++x) {
            // Any non-zero result counts as white, so the value of maximum does not show in the
            // stored pixels.
            const unsigned char value = rowInSource && x < whiteWidth && src[x] != 0 ? 0xFF : 0x00;
            dst[4 * x] = value;
            dst[4 * x + 1] = value;
            dst[4 * x + 2] = value;
        }
    }
    ocFree(&result);
    // Only the shown surface is overwritten. The engine pixels keep the loaded picture, so another
    // Binarize starts from that and not from this result.
    m_surface = m_binarised;
    return true;
}

std::optional<std::vector<unsigned char>> PictureModel::ExtractMask(ViewRect &area) const {
    if (m_binarised.empty()) return std::nullopt;
    if (area.IsZero()) area = {0, 0, m_clientWidth, m_clientHeight};
    // Never read outside the image surface: a range taken on the whole screen
    // reaches beyond it.
    area.left = std::clamp(area.left, 0, m_imageWidth);
    // On a 300 x 200 surface the area (-10, 20, 500, 260) becomes (0, 20, 300, 200), giving a 300
    // x 180 mask.
    area.right = std::clamp(area.right, 0, m_imageWidth);
    area.top = std::clamp(area.top, 0, m_imageHeight);
    area.bottom = std::clamp(area.bottom, 0, m_imageHeight);
    const int w = area.Width();
    const int h = area.Height();
    // Catches areas wholly outside the surface and inverted ones; the clamped values have already
    // been written back to the caller.
    if (w <= 0 || h <= 0) return std::nullopt;
    std::vector<unsigned char> mask;
    try {
        mask.resize(static_cast<size_t>(w) * static_cast<size_t>(h));
    } catch (const std::bad_alloc &) {
        return std::nullopt;
    }
    for (int r = 0; r < h; ++r) {
        const unsigned char *src = m_binarised.data() +
                                   static_cast<size_t>(area.top + r) * m_rowLength +
                                   static_cast<size_t>(area.left) * kBytesPerPixel;
        unsigned char *dst = mask.data() + static_cast<size_t>(r) * static_cast<size_t>(w);
        // One byte is enough to test, because Binarize writes the same value to all three colour
        // bytes.
        for (int c = 0; c < w; ++c) dst[c] = src[4 * c] == 0xFF ? 0xFF : 0x00;
    }
    return mask;
}

void PictureModel::ClientToCanvas(int clientX, int clientY, int &canvasX, int &canvasY) const {
    canvasX = (clientX + m_offsetX) / m_zoom;
    canvasY = (clientY + m_offsetY) / m_zoom;
}

void PictureModel::ClientToCanvas(ViewRect &area) const {
    if (area.IsZero()) area = {0, 0, m_clientWidth, m_clientHeight};
    // The inputs are passed by value, so naming the same fields as outputs is sound.
    ClientToCanvas(area.left, area.top, area.left, area.top);
    ClientToCanvas(area.right, area.bottom, area.right, area.bottom);
    // At zoom 5 without an offset, a client right of 3 divides to 0; raising it to 1 keeps the
    // first canvas column in the range.
    if (area.right == 0) area.right = 1;
    if (area.bottom == 0) area.bottom = 1;
}

const GlyphBox *PictureModel::HitTest(int canvasX, int canvasY) const {
    const std::optional<size_t> index = HitIndex(canvasX, canvasY);
    return index ? &ActiveBoxes()[*index] : nullptr;
}

// Where boxes overlap, the one listed first wins.
std::optional<size_t> PictureModel::HitIndex(int canvasX, int canvasY) const {
    const std::vector<GlyphBox> &boxes = ActiveBoxes();
    for (size_t i = 0; i < boxes.size(); ++i)
        if (boxes[i].Contains(canvasX, canvasY)) return i;
    return std::nullopt;
}

const GlyphBox *PictureModel::Click(int clientX, int clientY) {
    int px = 0;
    int py = 0;
    ClientToCanvas(clientX, clientY, px, py);
    const std::optional<size_t> index = HitIndex(px, py);
    if (!index) {
        m_selection.reset();
        m_selectedIndex.reset();
        return nullptr;
    }
    return Select(*index);
}

// m_selection is a copy of the box's geometry and m_selectedIndex its place in the active list;
// the two are set and emptied together.
const GlyphBox *PictureModel::Select(size_t index) {
    const std::vector<GlyphBox> &boxes = ActiveBoxes();
    if (index >= boxes.size()) {
        m_selection.reset();
        m_selectedIndex.reset();
        return nullptr;
    }
    const GlyphBox &box = boxes[index];
    m_selection = OutlineRect{box.x, box.y, box.width, box.height};
    m_selectedIndex = index;
    return &box;
}

bool PictureModel::WheelNotch(bool leftCtrlDown, bool forward, int clientX, int clientY) {
    if (!leftCtrlDown) return false;
    if (forward) {
        if (m_zoom >= kMaxZoom) return false;
        ++m_zoom;
    } else {
        if (m_zoom <= 1) return false;
        --m_zoom;
    }
    // With this offset client point c maps to canvas pixel c: at zoom 3 and c = 40 the offset is
    // 80, and (40 + 80) / 3 = 40. Back at zoom 1 both offsets are 0.
    m_offsetX = (m_zoom - 1) * clientX;
    m_offsetY = (m_zoom - 1) * clientY;
    return true;
}

void PictureModel::ClearBoxSelection() {
    if (m_labelling) {
        m_boxSelection.reset();
        m_boxSelectedIndex.reset();
    } else {
        m_selection.reset();
        m_selectedIndex.reset();
    }
}

void PictureModel::ClearOutlines() {
    m_outlines.clear();
    ClearBoxSelection();
}

// Outlines follow the order of the boxes. During labelling the new list goes in beneath, and the
// glyphs and their selection are untouched.
void PictureModel::ReplaceBoxes(std::vector<GlyphBox> boxes) {
    m_boxes = std::move(boxes);
    ClearBoxSelection();
    m_outlines.clear();
    m_outlines.reserve(m_boxes.size());
    for (const GlyphBox &box : m_boxes)
        m_outlines.push_back(OutlineRect{box.x, box.y, box.width, box.height});
}

void PictureModel::ShowLabelling(std::vector<LabelledBox> glyphs) {
    // Only the first call parks the selection; doing so again would overwrite it with one made
    // among the glyphs.
    if (!m_labelling) {
        m_boxSelection = m_selection;
        m_boxSelectedIndex = m_selectedIndex;
        m_labelling = true;
    }
    m_labelled = std::move(glyphs);
    // Kept index for index with m_labelled, so an index into ActiveBoxes also finds the label.
    m_labelledBoxes.clear();
    m_labelledBoxes.reserve(m_labelled.size());
    for (const LabelledBox &glyph : m_labelled) m_labelledBoxes.push_back(glyph.box);
    m_selection.reset();
    m_selectedIndex.reset();
}

void PictureModel::EndLabelling() {
    // Without this guard a stray call would replace the current selection with the empty parked
    // one.
    if (!m_labelling) return;
    m_labelling = false;
    m_labelled.clear();
    m_labelledBoxes.clear();
    m_selection = m_boxSelection;
    m_selectedIndex = m_boxSelectedIndex;
    m_boxSelection.reset();
    m_boxSelectedIndex.reset();
}

}  // namespace qm::imaging

/*
 * Drives PictureModel as a caller would: set the client size, load a picture, threshold it, then
 * read pixels, masks and boxes back. The client size at load time fixes the surface, so it is set
 * before SetImage, and a picture is cut or padded with black to fit. Zoom and offsets map client
 * coordinates to canvas coordinates, for rectangles as well as for drawing. Boxes, outlines and
 * selection are separate state: clicks, new pictures and labelling each change them differently.
 * The helpers build plain pictures and read single pixels straight from the buffers.
 */
#include "imaging/picture_model.h"

#include <gtest/gtest.h>

#include "tests/imaging/glyph_test_support.h"

using namespace qm::imaging;

namespace {

// A plain picture of one colour, 4 bytes per pixel.
std::vector<unsigned char> Plain(int width, int height, unsigned char b, unsigned char g,
                                 unsigned char r) {
    // The cast comes first so that the whole product is computed as size_t. The fourth byte of
    // each pixel stays 0.
    std::vector<unsigned char> pixels(static_cast<size_t>(width) * height * 4, 0);
    for (size_t i = 0; i < pixels.size(); i += 4) {
        pixels[i] = b;
        pixels[i + 1] = g;
        pixels[i + 2] = r;
    }
    return pixels;
}

// Steps by RowLength, which is in bytes, and does no bounds check: x and y must lie on the
// surface. They may lie outside the picture, which is how the tests look at the padding.
bool WhiteAt(const PictureModel &view, int x, int y) {
    const unsigned char *p =
        view.BinarisedPixels().data() + static_cast<size_t>(y) * view.RowLength() + 4 * x;
    return p[0] == 0xFF && p[1] == 0xFF && p[2] == 0xFF;
}

// Counts over the whole surface, padding included, so a total equal to the picture's area also
// proves that the padding stayed black.
int WhiteCount(const PictureModel &view) {
    int n = 0;
    for (int y = 0; y < view.ImageHeight(); ++y)
        for (int x = 0; x < view.ImageWidth(); ++x) n += WhiteAt(view, x, y);
    return n;
}

TEST(PictureModel, LargePictureIsCutToTheView) {
    PictureModel view;
    view.SetClientSize(500, 230);
    const std::vector<unsigned char> white = Plain(1000, 800, 255, 255, 255);
    ASSERT_TRUE(view.SetImage(white.data(), 1000, 800, 1000 * 4));
    EXPECT_EQ(view.ImageWidth(), 500);
    EXPECT_EQ(view.ImageHeight(), 230);
    // Bytes per row of the cut surface, 500 * 4, not of the source picture, whose own size stays
    // available through SourceWidth.
    EXPECT_EQ(view.RowLength(), 2000);
    EXPECT_EQ(view.SourceWidth(), 1000);
    EXPECT_EQ(WhiteCount(view), 0);  // black until the first binarisation
    ASSERT_TRUE(view.Binarize(150, 255, 0));
    EXPECT_EQ(WhiteCount(view), 500 * 230);
}

TEST(PictureModel, WhiteStaysInsideASmallPictureWhateverTheType) {
    PictureModel view;
    view.SetClientSize(500, 230);
    const std::vector<unsigned char> black = Plain(100, 50, 0, 0, 0);
    const std::vector<unsigned char> white = Plain(100, 50, 255, 255, 255);
    // A negative height, as a bottom-up bitmap reports it, counts by its size.
    ASSERT_TRUE(view.SetImage(black.data(), 100, -50, 100 * 4));
    EXPECT_EQ(view.SourceHeight(), 50);
    // The inverted threshold turns the black padding white in the engine's
    // result too; the view keeps it black.
    ASSERT_TRUE(view.Binarize(150, 255, 1));
    // Only 5000 of the 115000 surface pixels may be white. Black is not above 150, so the inverted
    // type turns the picture white, and the padding would follow if it were not held back.
    EXPECT_EQ(WhiteCount(view), 100 * 50);
    ASSERT_TRUE(view.SetImage(white.data(), 100, 50, 100 * 4));
    for (int type : {0, 8, 16}) {
        ASSERT_TRUE(view.Binarize(150, 255, type)) << type;
        EXPECT_EQ(WhiteCount(view), 100 * 50) << type;
        // The last pixel of the picture, then the first one to its right and the first one below
        // it.
        EXPECT_TRUE(WhiteAt(view, 99, 49));
        EXPECT_FALSE(WhiteAt(view, 100, 0));
        EXPECT_FALSE(WhiteAt(view, 0, 50));
    }
}

TEST(PictureModel, EnginePixelsAreRedGreenBlue) {
    PictureModel view;
    view.SetClientSize(3, 2);
    // Three different channel values make a swapped order visible. The picture is one column
    // narrower and one row shorter than the view, so the surface has padding too.
    const std::vector<unsigned char> pixels = Plain(2, 1, 10, 20, 30);
    ASSERT_TRUE(view.SetImage(pixels.data(), 2, 1, 8));
    ASSERT_NE(view.Matrix(), nullptr);
    const std::vector<unsigned char> &engine = view.EnginePixels();
    EXPECT_EQ(engine[0], 30);
    EXPECT_EQ(engine[1], 20);
    EXPECT_EQ(engine[2], 10);
    EXPECT_EQ(engine[4 * 2], 0);  // black right of the picture
    // The surface keeps the blue-first order of the input; only the engine's pixels are reordered.
    EXPECT_EQ(view.SurfacePixels()[0], 10);
}

TEST(PictureModel, ThresholdWithoutResultChangesNothing) {
    PictureModel view;
    EXPECT_FALSE(view.Binarize(150, 255, 0));  // no picture
    view.SetClientSize(4, 4);
    const std::vector<unsigned char> white = Plain(4, 4, 255, 255, 255);
    view.SetImage(white.data(), 4, 4, 16);
    ASSERT_TRUE(view.Binarize(150, 255, 0));
    EXPECT_FALSE(view.Binarize(150, 255, 7));  // THRESH_MASK: the engine refuses it
    // All 16 pixels are still white: a refused threshold leaves the previous result in place
    // instead of clearing it.
    EXPECT_EQ(WhiteCount(view), 16);
}

TEST(PictureModel, RepeatedBinarisationEqualsTheLastOne) {
    PictureModel view;
    view.SetClientSize(16, 1);
    std::vector<unsigned char> ramp(16 * 4);
    for (int x = 0; x < 16; ++x)
        for (int c = 0; c < 3; ++c) ramp[4 * x + c] = static_cast<unsigned char>(x * 16);
    view.SetImage(ramp.data(), 16, 1, 64);
    // Each call must start from the loaded picture, not from the last result. If the thresholds
    // were chained, 10 would turn x = 1..15 to 255, the later ones would keep them, and 15 pixels
    // would end up white instead of 10.
    for (int threshold : {10, 200, 30, 90}) view.Binarize(threshold, 255, 0);
    const std::vector<unsigned char> moved = view.BinarisedPixels();
    view.SetImage(ramp.data(), 16, 1, 64);
    view.Binarize(90, 255, 0);
    EXPECT_EQ(view.BinarisedPixels(), moved);
    EXPECT_EQ(WhiteCount(view), 10);  // grey 96..240 lies above 90
}

// The offsets follow from the cursor and the new zoom alone, as cursor * (zoom - 1), and not from
// the offsets before. At zoom 5 with the cursor at 10 that is 40; one notch back at (20, 30) gives
// 20 * 3 = 60 and 30 * 3 = 90. A notch that has no effect, for want of the key or at the limits 1
// and 5, returns false.
TEST(PictureModel, WheelZoomsOnlyWithLeftCtrl) {
    PictureModel view;
    view.SetClientSize(200, 100);
    EXPECT_FALSE(view.WheelNotch(false, true, 100, 40));
    EXPECT_EQ(view.Zoom(), 1);

    ASSERT_TRUE(view.WheelNotch(true, true, 100, 40));
    EXPECT_EQ(view.Zoom(), 2);
    EXPECT_EQ(view.OffsetX(), 100);
    EXPECT_EQ(view.OffsetY(), 40);
    int cx = 0, cy = 0;
    // Client to canvas is (client + offset) / zoom: (100 + 100) / 2 = 100 and (40 + 40) / 2 = 40.
    view.ClientToCanvas(100, 40, cx, cy);
    EXPECT_EQ(cx, 100);  // the pixel under the cursor stays
    EXPECT_EQ(cy, 40);

    for (int notch = 0; notch < 3; ++notch) EXPECT_TRUE(view.WheelNotch(true, true, 10, 10));
    EXPECT_EQ(view.Zoom(), 5);
    EXPECT_FALSE(view.WheelNotch(true, true, 10, 10));
    EXPECT_EQ(view.Zoom(), 5);
    EXPECT_EQ(view.OffsetX(), 40);

    ASSERT_TRUE(view.WheelNotch(true, false, 20, 30));
    EXPECT_EQ(view.Zoom(), 4);
    EXPECT_EQ(view.OffsetX(), 60);
    EXPECT_EQ(view.OffsetY(), 90);
    for (int notch = 0; notch < 3; ++notch) EXPECT_TRUE(view.WheelNotch(true, false, 20, 30));
    EXPECT_FALSE(view.WheelNotch(true, false, 20, 30));
    EXPECT_EQ(view.Zoom(), 1);
    EXPECT_EQ(view.OffsetX(), 0);
}

TEST(PictureModel, ClientRectangleToCanvas) {
    PictureModel view;
    view.SetClientSize(300, 200);
    // A rectangle left at its default stands for the whole client area, and the call fills it in.
    ViewRect all;
    view.ClientToCanvas(all);
    EXPECT_EQ(all.right, 300);
    EXPECT_EQ(all.bottom, 200);

    view.WheelNotch(true, true, 50, 20);  // zoom 2, offsets 50, 20
    // Each edge is shifted by its offset and then halved: left (10 + 50) / 2 = 30, top (10 + 20) /
    // 2 = 15, right (60 + 50) / 2 = 55, bottom (30 + 20) / 2 = 25.
    ViewRect area{10, 10, 60, 30};
    view.ClientToCanvas(area);
    EXPECT_EQ(area.left, 30);
    EXPECT_EQ(area.top, 15);
    EXPECT_EQ(area.right, 55);
    EXPECT_EQ(area.bottom, 25);

    PictureModel plain;
    plain.SetClientSize(10, 10);
    ViewRect line{0, 0, 0, 5};  // a right edge of 0 becomes 1
    plain.ClientToCanvas(line);
    EXPECT_EQ(line.right, 1);
    EXPECT_EQ(line.bottom, 5);
}

// Boxes are tried in list order, so the earlier one wins where two overlap. A hit covers x up to
// but not including x + width, although the outline is also drawn at x + width. A click that hits
// nothing drops the selection.
TEST(PictureModel, ClickSelectsTheFirstBoxUnderThePoint) {
    PictureModel view;
    view.SetClientSize(50, 50);
    GlyphBox first;
    first.x = 0, first.y = 0, first.width = 10, first.height = 10, first.text = "first";
    GlyphBox second;
    second.x = 5, second.y = 5, second.width = 10, second.height = 10, second.text = "second";
    view.ReplaceBoxes({first, second});

    const GlyphBox *hit = view.Click(7, 7);  // in the overlap
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(hit->text, "first");
    ASSERT_TRUE(view.Selection());
    EXPECT_EQ(view.Selection()->x, 0);

    hit = view.Click(12, 14);
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(hit->text, "second");
    EXPECT_EQ(view.Click(15, 5), nullptr);  // right and bottom edges are outside
    EXPECT_FALSE(view.Selection());

    // Cleared outlines keep the boxes: a click still selects.
    view.ClearOutlines();
    EXPECT_TRUE(view.Outlines().empty());
    hit = view.Click(1, 1);
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(hit->text, "first");
    EXPECT_TRUE(view.Selection());
}

TEST(PictureModel, NewPictureResetsZoomAndOutlinesButKeepsBoxes) {
    PictureModel view;
    view.SetClientSize(20, 20);
    GlyphBox box;
    box.width = box.height = 5;
    view.ReplaceBoxes({box});
    // The click and the wheel notch create the selection and the zoom that the new picture has to
    // reset.
    view.Click(1, 1);
    view.WheelNotch(true, true, 5, 5);
    const std::vector<unsigned char> pixels = Plain(20, 20, 0, 0, 0);
    view.SetImage(pixels.data(), 20, 20, 80);
    EXPECT_EQ(view.Zoom(), 1);
    EXPECT_EQ(view.OffsetX(), 0);
    EXPECT_TRUE(view.Outlines().empty());
    EXPECT_FALSE(view.Selection());
    EXPECT_EQ(view.Boxes().size(), 1u);

    // Without pixels the resets happen and the picture stays.
    view.WheelNotch(true, true, 5, 5);
    EXPECT_FALSE(view.SetImage(nullptr, 10, 10, 40));
    EXPECT_EQ(view.Zoom(), 1);
    EXPECT_TRUE(view.HasImage());
}

// ExtractMask changes its argument: the rectangle comes back as the area actually covered, and the
// caller needs it to make sense of the bytes. These are packed row by row without padding, 0xFF
// for white and 0 for the rest.
TEST(PictureModel, ExtractMaskClipsToTheImageSurface) {
    PictureModel view;
    ViewRect none;
    EXPECT_FALSE(view.ExtractMask(none));  // no picture

    const TextMask mask({"X...", ".X..", "..XX"});
    LoadBinarised(view, mask);

    ViewRect all;
    const auto whole = view.ExtractMask(all);
    ASSERT_TRUE(whole);
    EXPECT_EQ(all.right, 4);  // the client rectangle is written back
    EXPECT_EQ(all.bottom, 3);
    std::vector<unsigned char> expected;
    for (unsigned char b : mask.bytes) expected.push_back(b ? 0xFF : 0x00);
    EXPECT_EQ(*whole, expected);

    ViewRect part{1, 1, 3, 3};
    // Columns 1 and 2 of rows 1 and 2: "X." and then ".X".
    EXPECT_EQ(*view.ExtractMask(part), (std::vector<unsigned char>{0xFF, 0, 0, 0xFF}));

    // An area reaching beyond the surface (a whole-screen range) is cut to it.
    ViewRect beyond{2, -5, 1920, 1080};
    const auto clipped = view.ExtractMask(beyond);
    ASSERT_TRUE(clipped);
    EXPECT_EQ(beyond.left, 2);
    EXPECT_EQ(beyond.top, 0);
    EXPECT_EQ(beyond.right, 4);
    EXPECT_EQ(beyond.bottom, 3);
    EXPECT_EQ(*clipped, (std::vector<unsigned char>{0, 0, 0, 0, 0xFF, 0xFF}));

    // Nothing remains after the cut, so there is no mask at all rather than an empty one.
    ViewRect outside{10, 10, 20, 20};
    EXPECT_FALSE(view.ExtractMask(outside));
}

TEST(PictureModel, ExtractMaskOfAViewLargerThanItsSurface) {
    PictureModel view;
    const TextMask mask({"XX", "XX"});
    LoadBinarised(view, mask);
    // Resizing does not rebuild the surface, which stays 2 x 2 until the next SetImage. The
    // default rectangle first becomes 8 x 8 and must then be cut, or the copy would read past the
    // pixels.
    view.SetClientSize(8, 8);  // resized after the load
    ViewRect all;
    const auto whole = view.ExtractMask(all);
    ASSERT_TRUE(whole);
    EXPECT_EQ(all.right, 2);
    EXPECT_EQ(whole->size(), 4u);
}

// Pixel (x, y) of a composed view as 0xRRGGBB.
uint32_t Shown(const std::vector<unsigned char> &out, int width, int x, int y) {
    // Here width is the client width the view was composed for, in pixels; the bytes lie blue
    // first, so p[2] supplies the top of the value.
    const unsigned char *p = out.data() + (static_cast<size_t>(y) * width + x) * 4;
    return static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[1]) << 8 | p[0];
}

TEST(PictureModel, ComposedViewDrawsOutlinesSelectionAndZoom) {
    PictureModel view;
    const TextMask mask({"........", "..X.....", "........", "........"});
    LoadBinarised(view, mask);
    GlyphBox box;
    box.x = 1, box.y = 0, box.width = 2, box.height = 2;  // around the dot at (2, 1)
    GlyphBox other;
    other.x = 5, other.y = 0, other.width = 2, other.height = 2;
    view.ReplaceBoxes({box, other});
    // Falls into the second box, x 5 to 6, so that one outline is drawn as selected and the other
    // stays plain.
    view.Click(6, 1);

    std::vector<unsigned char> out;
    view.ComposeView(out);
    ASSERT_EQ(out.size(), 8u * 4 * 4);
    EXPECT_EQ(Shown(out, 8, 2, 1), 0xFFFFFFu);  // the glyph pixel inside its box
    EXPECT_EQ(Shown(out, 8, 1, 1), 0x90EE90u);  // left edge of the outline
    EXPECT_EQ(Shown(out, 8, 3, 2), 0x90EE90u);  // corner x + width, y + height
    EXPECT_EQ(Shown(out, 8, 4, 2), 0x000000u);
    EXPECT_EQ(Shown(out, 8, 5, 0), 0xFF0000u);  // the selection drawn over its outline
    EXPECT_EQ(Shown(out, 8, 0, 3), 0x000000u);
    EXPECT_EQ(Shown(out, 8, 3, 1), 0x90EE90u);  // right edge, one pixel outside the dot

    view.WheelNotch(true, true, 2, 1);  // zoom 2 at (2, 1): offsets (2, 1)
    view.ComposeView(out);
    // Client (2, 1) shows canvas ((2 + 2) / 2, (1 + 1) / 2) = (2, 1): the glyph.
    EXPECT_EQ(Shown(out, 8, 2, 1), 0xFFFFFFu);
    // Integer division lets one canvas pixel fill a 2 x 2 block: client (3, 2) gives ((3 + 2) / 2,
    // (2 + 1) / 2) = (2, 1), the glyph again.
    EXPECT_EQ(Shown(out, 8, 3, 2), 0xFFFFFFu);
    EXPECT_EQ(Shown(out, 8, 4, 1), 0x90EE90u);  // canvas (3, 1): the right edge
    // Canvas ((6 + 2) / 2, (1 + 1) / 2) = (4, 1), the gap between the two outlines.
    EXPECT_EQ(Shown(out, 8, 6, 1), 0x000000u);
}

// While labelling is on, hit tests, clicks and selection by index work on the labelled glyphs, and
// the split's boxes and selection are set aside. Ending it brings those back, unless a split or a
// new picture has changed them meanwhile.
TEST(PictureModel, LabelledGlyphsStandInForTheBoxesUntilTheLabellingEnds) {
    PictureModel view;
    view.SetClientSize(24, 8);
    const auto box = [](int x, const char *text) {
        GlyphBox b;
        b.x = x, b.y = 0, b.width = 4, b.height = 5, b.text = text;
        return b;
    };
    view.ReplaceBoxes({box(0, "split")});
    view.Click(1, 1);
    view.ShowLabelling({{box(8, "first"), "x"}, {box(16, "second"), ""}});
    EXPECT_TRUE(view.IsLabelling());
    EXPECT_FALSE(view.Selection());
    EXPECT_EQ(view.HitTest(1, 1), nullptr);  // the split's box lies beneath
    const GlyphBox *hit = view.Click(17, 1);
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(hit->text, "second");
    EXPECT_EQ(view.SelectedIndex(), 1u);
    EXPECT_EQ(view.Select(0)->text, "first");
    // There are two labelled glyphs, so index 2 is past the end: the result is null and the
    // selection is dropped as well.
    EXPECT_EQ(view.Select(2), nullptr);
    EXPECT_FALSE(view.Selection());

    std::vector<unsigned char> out;
    // Nothing is selected at this point, so the left edges probed below show the label colours
    // alone.
    view.ComposeView(out);
    EXPECT_EQ(Shown(out, 24, 0, 2), 0x000000u);   // the split's outline is hidden
    EXPECT_EQ(Shown(out, 24, 8, 2), 0x00BFFFu);   // a glyph with a label
    EXPECT_EQ(Shown(out, 24, 16, 2), 0xFFA500u);  // one without

    // Ending brings back the outlines and the selection of before.
    view.EndLabelling();
    EXPECT_EQ(view.HitTest(9, 1), nullptr);
    ASSERT_TRUE(view.Selection());
    EXPECT_EQ(view.Selection()->x, 0);
    EXPECT_EQ(view.SelectedIndex(), 0u);
    view.ComposeView(out);
    EXPECT_EQ(Shown(out, 24, 0, 2), 0xFF0000u);

    // A split meanwhile replaces what comes back; a new picture empties the
    // labelled glyphs, which were cut from the old one.
    view.ShowLabelling({{box(8, "first"), "x"}});
    view.ReplaceBoxes({box(4, "new split"), box(12, "more")});
    // Still the one labelled glyph: the two new boxes wait beneath until the labelling ends.
    EXPECT_EQ(view.ActiveBoxes().size(), 1u);
    const std::vector<unsigned char> pixels = Plain(24, 8, 0, 0, 0);
    view.SetImage(pixels.data(), 24, 8, 24 * 4);
    EXPECT_TRUE(view.IsLabelling());
    EXPECT_TRUE(view.ActiveBoxes().empty());
    view.EndLabelling();
    EXPECT_EQ(view.ActiveBoxes().size(), 2u);
    // The selection from before the labelling belonged to the replaced boxes and does not return
    // with the new ones.
    EXPECT_FALSE(view.Selection());
}

}  // namespace

/*
 * Checks which side of a black and white picture counts as glyph ink, and how a view hands that
 * ink out as a mask. The first test feeds InkIsSet with text art directly. The second goes the
 * whole way: art to mask, to pixels, to a binarised view, to ViewInk, whose result must have glyph
 * pixels set even though they were dark in the picture.
 */
#include "imaging/ink_mask.h"

#include <gtest/gtest.h>

#include "tests/imaging/glyph_font.h"
#include "tests/imaging/glyph_test_support.h"

namespace qm::imaging {
namespace {

// Works on its own copy. The result holds only 'X' and '.', so the ViewInk test can find glyph
// pixels by comparing with '.'.
std::vector<std::string> Inverted(std::vector<std::string> art) {
    for (std::string &row : art)
        for (char &c : row) c = c == 'X' ? '.' : 'X';
    return art;
}

TEST(InkIsSet, TakesTheSideThatLeavesRowsAndColumnsEmpty) {
    const std::vector<std::string> text = glyph_font::Set({"HA1", "V%0"}).art;
    // Bold glyphs on a narrow background: more set pixels than clear ones.
    const std::vector<std::string> bold = {"..........", ".XXX.XXXX.", ".XXX.XXXX.", ".XXX.XXXX.",
                                           ".........."};
    struct Case {
        const char *name;
        std::vector<std::string> art;
        bool set;
    };
    // In the one-glyph case column 2 has no 'X' and column 0 no '.', one empty line for either
    // side. The count then decides: 5 set against 4 clear, so the clear side is the ink.
    const Case cases[] = {
        {"light on dark", text, true},
        {"dark on light", Inverted(text), false},
        {"bold light on dark", bold, true},
        {"bold dark on light", Inverted(bold), false},
        {"one glyph filling the picture: the smaller side", {"XX.", "X..", "XX."}, false},
        {"blank: nothing is ink", {"...", "..."}, true},
        {"all set: nothing is ink", {"XX", "XX"}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const TextMask mask(c.art);
        EXPECT_EQ(InkIsSet(mask.bytes.data(), mask.width, mask.height, mask.width), c.set);
    }
}

TEST(ViewInk, ReadsOnlyThePictureAndTurnsItsInkOver) {
    // Dark glyphs on a light picture smaller than the view: the black beyond
    // the picture must not count as the glyphs' side.
    const std::vector<std::string> art = Inverted(glyph_font::Set({"H1"}).art);
    const TextMask mask(art);
    const std::vector<unsigned char> pixels = PictureOfMask(mask);
    PictureModel view;
    view.SetClientSize(mask.width + 40, mask.height + 30);
    view.SetImage(pixels.data(), mask.width, mask.height, mask.width * 4);
    EXPECT_FALSE(ViewInk(PictureModel(), ViewRect{}));
    view.Binarize(127, 255, 0);

    const std::optional<InkMask> ink = ViewInk(view, ViewRect{});
    ASSERT_TRUE(ink);
    EXPECT_EQ(ink->width, mask.width);
    EXPECT_EQ(ink->height, mask.height);
    for (int y = 0; y < mask.height; ++y)
        for (int x = 0; x < mask.width; ++x)
            ASSERT_EQ(ink->At(x, y) != 0,
                      art[static_cast<size_t>(y)][static_cast<size_t>(x)] == '.')
                << x << "," << y;

    // The right edge gives a width of 9 - 2 = 7, while the bottom of 500 is cut to the picture,
    // leaving its height less the one row skipped at the top.
    const std::optional<InkMask> part = ViewInk(view, ViewRect{2, 1, 9, 500});
    ASSERT_TRUE(part);
    EXPECT_EQ(part->left, 2);
    EXPECT_EQ(part->top, 1);
    EXPECT_EQ(part->width, 7);
    EXPECT_EQ(part->height, mask.height - 1);
    // Starts in the first column right of the picture: inside the view, but with no picture pixel
    // to return.
    EXPECT_FALSE(ViewInk(view, ViewRect{mask.width, 0, mask.width + 40, 10}));
}

}  // namespace
}  // namespace qm::imaging

// The cut guided by the text on screens rendered by a browser in unusual
// faces (tests/fixtures/guided_cut), against each character's box as the page
// measured it.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>
#include <sstream>

#include "imaging/glyph_segmentation.h"
#include "imaging/rows_of_text.h"
#include "imaging/text_cut.h"
#include "imaging/threshold_types.h"

namespace qm::imaging {
namespace {

// Edges are the page's own measurements, so they may be fractional. Right and bottom are the far
// edges rather than the last pixels: a right of 17.2 means that column 17 is the last one touched,
// which is why the test compares with ceil(right) - 1.
struct TrueBox {
    int row = 0;
    double left = 0;
    double top = 0;
    double right = 0;
    double bottom = 0;
    std::string character;
};

std::string Fixture(const std::string &name) {
    return std::string(QM_GUIDED_FIXTURES) + "/" + name;
}

// Binary mode keeps the bytes as they are, line ends included. A file that cannot be opened gives
// an empty string, not a failure here.
std::string ReadFile(const std::string &path) {
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// Each line holds the row, left, top, right, bottom and character, parted by white space. The
// character is read as a string, so one of several UTF-8 bytes fits. The order of the lines is
// kept, as the tests match boxes to glyphs by position.
std::vector<TrueBox> ReadTruth(const std::string &name) {
    std::vector<TrueBox> boxes;
    std::istringstream lines(ReadFile(Fixture(name + ".truth")));
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        TrueBox box;
        fields >> box.row >> box.left >> box.top >> box.right >> box.bottom >> box.character;
        // The stream fails if any of the six fields is missing or malformed, so a blank or short
        // line is dropped instead of adding a half-filled box.
        if (fields) boxes.push_back(box);
    }
    return boxes;
}

// The screen in a view of its own size, binarised as the trainer does by default.
void LoadScreen(PictureModel &view, const std::string &name) {
    const cv::Mat bgr = cv::imread(Fixture(name + ".png"), cv::IMREAD_COLOR);
    ASSERT_FALSE(bgr.empty()) << name;
    cv::Mat bgrx;
    // The view takes four bytes per pixel where imread gives three. The stride handed on is the
    // matrix's own step, in bytes.
    cv::cvtColor(bgr, bgrx, cv::COLOR_BGR2BGRA);
    view.SetClientSize(bgrx.cols, bgrx.rows);
    ASSERT_TRUE(view.SetImage(bgrx.data, bgrx.cols, bgrx.rows, static_cast<int>(bgrx.step)));
    ASSERT_TRUE(view.Binarize(150, 255, ThreshTypeForIndex(kDefaultThreshIndex)));
}

// Walks the glyphs of the cut in step with one flat list of true boxes. The truth file must
// therefore be in the cut's order, row by row, and a single extra or lost glyph shifts every
// comparison after it on that screen.
TEST(RenderedScreens, EachGlyphBoxHoldsItsCharacterAndNoOther) {
    const char *const screens[] = {
        "dseg14_hud",       "unifont_terminal", "zenhei_ui",           "serif_touching",
        "dseg14m_hud",      "notosans_ui",      "dseg14_slashes",      "notosans_commas",
        "dseg14_rare",      "gomono_terminal",  "gomono_dense",        "uming_commas",
        "notoserif_digits", "dseg14m_points",   "gomono_equals",       "dseg7_touching",
        "zenhei_touching",  "djmono_touching",  "djsans_touching",     "dseg14_lcd",
        "inconsolata_lcd",  "dseg14_stops",     "inconsolata_lcd_rows"};
    for (const char *name : screens) {
        SCOPED_TRACE(name);
        PictureModel view;
        LoadScreen(view, name);
        const RowTextParse text = ParseRowText(ReadFile(Fixture(std::string(name) + ".txt")));
        ASSERT_TRUE(text.Ok()) << text.error;
        const TextCut cut = CutViewByText(view, ViewRect{}, text.rows);
        ASSERT_TRUE(cut.Ok()) << cut.error;
        const std::vector<TrueBox> truth = ReadTruth(name);
        // Runs on across the rows and is not reset for each one, since the truth is a single list
        // for the whole screen.
        size_t next = 0;
        for (const CutRow &row : cut.rows)
            for (const CutGlyph &glyph : row.glyphs) {
                // Guards the index below: a surplus glyph ends the test here instead of reading
                // past the list.
                ASSERT_LT(next, truth.size());
                const TrueBox &t = truth[next++];
                // The index has already moved on, so the number in the trace counts from 1.
                SCOPED_TRACE("glyph " + std::to_string(next) + " \"" + t.character + "\"");
                EXPECT_EQ(glyph.label, t.character);
                EXPECT_EQ(row.index, t.row);
                // Ink may stray a pixel or two past the advance box, and a
                // segment's soft edge may join the next glyph's; a glyph of no
                // advance (the segment face's ".") draws beside its place.
                const double slack = t.right - t.left < 4 ? 6 : 3;
                const GlyphExtent e = glyph.box.Extent();
                // With a slack of 3, a box from 10.4 to 17.2 lets the ink start at column 7 (10 -
                // 3) and end at column 20 (18 - 1 + 3).
                EXPECT_GE(e.left, std::floor(t.left) - slack);
                EXPECT_LE(e.right, std::ceil(t.right) - 1 + slack);
                EXPECT_GE(e.top, std::floor(t.top) - 2);
                EXPECT_LE(e.bottom, std::ceil(t.bottom) + 1);
                EXPECT_GE(glyph.place.baseline, glyph.place.rowTop);
                EXPECT_LE(glyph.place.baseline, glyph.place.rowBottom);
            }
        // The loop alone would pass a cut with too few glyphs, or none; this demands that every
        // true box was used.
        EXPECT_EQ(next, truth.size());
    }
}

// The faults this cut is for: the projection split cannot cut these screens
// into their characters with either column gap.
TEST(RenderedScreens, TheProjectionSplitCannotCutThem) {
    // Only the number of pieces is compared. That is enough: a split into one piece per character
    // would have to give exactly as many pieces as there are characters.
    for (const char *name : {"dseg14_hud", "zenhei_ui", "serif_touching"}) {
        SCOPED_TRACE(name);
        PictureModel view;
        LoadScreen(view, name);
        ViewRect all;
        const std::vector<unsigned char> mask = *view.ExtractMask(all);
        // The art tests tell InkOf outright that set pixels are ink; here InkIsSet decides it from
        // the mask itself.
        const InkMask ink = InkOf(mask.data(), all.Width(), all.Height(), all.Width(),
                                  InkIsSet(mask.data(), all.Width(), all.Height(), all.Width()));
        const size_t characters = ReadTruth(name).size();
        for (const int gap : {1, 2})
            EXPECT_NE(ProjectionExtents(ink.bytes.data(), ink.width, ink.height, 1, gap).size(),
                      characters)
                << "column gap " << gap;
    }
}

// Proposals give one line per row these find: as many as the author types.
TEST(RenderedScreens, RowsFoundWithoutTheirCountAreTheTypedRows) {
    // The row finder gets the ink alone; the typed text serves only for the expected count. The
    // bands' places are not compared here.
    const char *const screens[] = {"dseg14_hud",      "unifont_terminal",      "zenhei_ui",
                                   "serif_touching",  "dseg7_touching",        "zenhei_touching",
                                   "djmono_touching", "notosans_touching_rows"};
    for (const char *name : screens) {
        SCOPED_TRACE(name);
        PictureModel view;
        LoadScreen(view, name);
        const RowTextParse text = ParseRowText(ReadFile(Fixture(std::string(name) + ".txt")));
        const std::optional<InkMask> ink = ViewInk(view, ViewRect{});
        ASSERT_TRUE(ink);
        const RowBandSearch found = FindRowsOfText(*ink);
        ASSERT_TRUE(found.error.empty()) << found.error;
        EXPECT_EQ(found.bands.size(), text.rows.size());
    }
}

// The expected row counts the typed lines from 1, so the "888%" on the second line expects 2. The
// case that gives dseg14_hud two lines instead of three expects 0, as no single line is named.
TEST(RenderedScreens, RefusesATextThatDoesNotMatch) {
    struct Case {
        const char *screen;
        const char *text;
        int row;
    };
    const Case cases[] = {
        {"dseg14_hud", "HP 100/250\nV5.1 SPD 888%\nLVL 07:45\n", 2},
        {"dseg14_hud", "HP 100/250\nV5.1 SPD 88%\n", 0},
        {"unifont_terminal", "user@host:~$ ls -l\ntotal 8 = 1+7\ndrwx 2 rot i18n\n", 3},
        {"zenhei_ui", "设置 川 八 儿\n二三\n小明的外引什竹竹 北非\n", 3},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.screen) + ": " + c.text);
        PictureModel view;
        LoadScreen(view, c.screen);
        const TextCut cut = CutViewByText(view, ViewRect{}, ParseRowText(c.text).rows);
        EXPECT_FALSE(cut.Ok());
        EXPECT_EQ(cut.errorRow, c.row) << cut.error;
    }
}

}  // namespace
}  // namespace qm::imaging

// Labelling a view by its text without a window: the cut, its mending and
// the samples it gives.
#include "quillmark/text_labelling.h"

#include <gtest/gtest.h>

#include <fstream>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>
#include <sstream>

#include "imaging/glyph_text.h"
#include "imaging/threshold_types.h"
#include "tests/imaging/glyph_font.h"
#include "trainer/kept_rows.h"

using namespace qm::quillmark;

namespace {

// The glyph font's page for `rows` loaded into a view of its size.
glyph_font::Page Load(PictureModel &view, const std::vector<std::string> &rows) {
    const glyph_font::Page page = glyph_font::Set(rows);
    LoadBinarised(view, TextMask(page.art));
    return page;
}

std::string Labels(const TextLabelling &labelling) {
    std::string out;
    for (const LabelledBox &glyph : labelling.Glyphs())
        out += (glyph.label.empty() ? std::string("?") : glyph.label) + " ";
    return out;
}

bool SameExtent(const GlyphExtent &a, const GlyphExtent &b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// The glyph text of an extent of the page, made the plain way.
std::string TextOf(const glyph_font::Page &page, const GlyphExtent &e) {
    const TextMask mask(page.art);
    return MakeGlyphText(mask.bytes.data(), mask.width, e.left, e.top, e.right, e.bottom);
}

TEST(TextLabelling, MergeThenSplitMovesABoundaryAndDealsTheLabels) {
    PictureModel view;
    const glyph_font::Page page = Load(view, {"HAV", "%10"});
    TextLabelling labelling;
    labelling.Cut(view, ViewRect{}, "HAV\n%10\n");
    ASSERT_TRUE(labelling.IsCut()) << labelling.Error();
    ASSERT_EQ(labelling.GlyphCount(), 6u);
    EXPECT_EQ(labelling.Status(), "2 行，6 个字形");

    EXPECT_FALSE(labelling.CanMergeWithRight(2));  // the last glyph of its row
    ASSERT_TRUE(labelling.MergeWithRight(0));
    EXPECT_EQ(Labels(labelling), "HA V % 1 0 ");
    const GlyphExtent merged = labelling.Glyph(0)->box.Extent();
    EXPECT_TRUE(SameExtent(merged, {page.truth[0].left, page.truth[0].top, page.truth[1].right,
                                    page.truth[1].bottom}));
    EXPECT_EQ(labelling.Glyph(0)->box.text, TextOf(page, merged));

    // Parting before the "A" gives both glyphs back, each with its character.
    ASSERT_TRUE(labelling.SplitAt(0, page.truth[1].left));
    EXPECT_EQ(Labels(labelling), "H A V % 1 0 ");
    for (size_t k = 0; k < 2; ++k) {
        EXPECT_TRUE(SameExtent(labelling.Glyph(k)->box.Extent(), page.truth[k])) << k;
        EXPECT_EQ(labelling.Glyph(k)->box.text, TextOf(page, page.truth[k]));
    }
    EXPECT_TRUE(labelling.Rows()[0].mended);
    EXPECT_FALSE(labelling.Rows()[1].mended);
}

TEST(TextLabelling, UnlabelledPartsAreNotAddedUntilRelabelled) {
    PictureModel view;
    const glyph_font::Page page = Load(view, {"HAV"});
    TextLabelling labelling;
    labelling.Cut(view, ViewRect{}, "HAV");
    ASSERT_TRUE(labelling.IsCut()) << labelling.Error();

    // Columns that hold no ink of the glyph on one side cannot part it.
    EXPECT_FALSE(labelling.SplitAt(0, page.truth[0].left));
    EXPECT_FALSE(labelling.SplitAt(0, page.truth[0].right + 1));
    EXPECT_FALSE(labelling.SplitAt(9, page.truth[0].left + 2));
    // "H" parted through its bar: the right part has no label yet.
    ASSERT_TRUE(labelling.SplitAt(0, page.truth[0].left + 2));
    EXPECT_EQ(Labels(labelling), "H ? A V ");
    TextLabelling::Samples samples = labelling.SamplesToAdd();
    EXPECT_EQ(samples.rows.size(), 3u);
    EXPECT_EQ(samples.unlabelled, 1);
    EXPECT_EQ(labelling.Status(), "1 行，4 个字形，1 个未标注（不会添加）");

    ASSERT_TRUE(labelling.Relabel(1, "h"));
    samples = labelling.SamplesToAdd();
    ASSERT_EQ(samples.rows.size(), 4u);
    EXPECT_EQ(samples.unlabelled, 0);
    EXPECT_EQ(samples.rows[1].label, "h");
    EXPECT_EQ(samples.rows[1].glyphText, labelling.Glyph(1)->box.text);
    // An empty label takes the glyph out again.
    ASSERT_TRUE(labelling.Relabel(1, ""));
    EXPECT_EQ(labelling.SamplesToAdd().unlabelled, 1);
    EXPECT_FALSE(labelling.Relabel(4, "x"));
}

TEST(TextLabelling, OneDrawingIsOneSampleAndCannotHaveTwoLabels) {
    PictureModel view;
    Load(view, {"1 1 1 0"});
    TextLabelling labelling;
    labelling.Cut(view, ViewRect{}, "1 1 1 0");
    ASSERT_TRUE(labelling.IsCut()) << labelling.Error();
    TextLabelling::Samples samples = labelling.SamplesToAdd();
    ASSERT_EQ(samples.rows.size(), 2u);  // the three "1" are the same pixels
    EXPECT_FALSE(samples.conflict);

    struct Case {
        std::vector<std::string> labels;  // of the three drawings of "1"
        std::string conflict;             // first and second label, or empty
        std::string leftOut;
        std::vector<std::string> stored;
    };
    const std::vector<Case> cases = {
        {{"1", "l", "1"}, "1l", "", {}},
        // Faces that draw look-alikes the same: that drawing stays out, the rest goes in.
        {{"I", "l", "I"}, "", "Il", {"0"}},
        {{"O", "0", "0"}, "", "O0", {"0"}},  // the "0" of its own drawing stays
        {{"|", "I", "l"}, "", "|I", {"0"}},
        {{".", ",", "."}, "", ".,", {"0"}},
        {{";", ":", ":"}, "", ";:", {"0"}},
        {{"-", ".", "."}, "", "-.", {"0"}},
        {{"'", ",", "'"}, "", "',", {"0"}},
        {{"_", "-", "_"}, "", "_-", {"0"}},
        // A look-alike does not excuse a third character on the same drawing.
        {{"I", "l", "x"}, "Ix", "Il", {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.labels[0] + c.labels[1] + c.labels[2]);
        for (size_t k = 0; k < 3; ++k) ASSERT_TRUE(labelling.Relabel(k, c.labels[k]));
        samples = labelling.SamplesToAdd();
        EXPECT_EQ(samples.conflict ? samples.conflict->firstLabel + samples.conflict->secondLabel
                                   : std::string(),
                  c.conflict);
        ASSERT_EQ(samples.leftOut.size(), c.leftOut.empty() ? 0u : 1u);
        if (!c.leftOut.empty()) {
            EXPECT_EQ(samples.leftOut[0].firstLabel + samples.leftOut[0].secondLabel, c.leftOut);
        }
        if (!c.conflict.empty()) {
            EXPECT_NE(labelling.Status().find("字形相同，标注却不同"), std::string::npos);
            continue;
        }
        std::vector<std::string> stored;
        for (const qm::trainer::SampleRow &row : samples.rows) {
            stored.push_back(row.label);
            EXPECT_EQ(samples.places.count(row.glyphText), 1u);
        }
        EXPECT_EQ(stored, c.stored);
        EXPECT_EQ(samples.places.size(), stored.size());
        EXPECT_NE(labelling.Status().find("字形相同，这个字形不添加"), std::string::npos)
            << labelling.Status();
    }
}

TEST(TextLabelling, MendingOutlivesRetypingUntilItsRowOrThePictureChanges) {
    PictureModel view;
    Load(view, {"HAV", "%10"});
    TextLabelling labelling;
    labelling.Cut(view, ViewRect{}, "HAV\n%10");
    ASSERT_TRUE(labelling.MergeWithRight(3));  // "%1" in the second row
    const std::string mended = "H A V %1 0 ";
    ASSERT_EQ(Labels(labelling), mended);

    // The other row half typed, then typed again: the mending comes back.
    labelling.Cut(view, ViewRect{}, "HA\n%10");
    EXPECT_EQ(labelling.GetState(), TextLabelling::State::kCutError);
    EXPECT_EQ(labelling.Status().rfind("第 1 行“HA”：", 0), 0u) << labelling.Status();
    EXPECT_TRUE(labelling.Glyphs().empty());
    labelling.Cut(view, ViewRect{}, "HAV\n%10\n\n");
    EXPECT_EQ(Labels(labelling), mended);
    EXPECT_TRUE(labelling.Rows()[1].mended);

    // The mended row retyped is cut anew.
    labelling.Cut(view, ViewRect{}, "HAV\n%1 0");
    EXPECT_EQ(Labels(labelling), "H A V % 1 0 ");
    labelling.Cut(view, ViewRect{}, "HAV\n%10");
    EXPECT_EQ(Labels(labelling), "H A V % 1 0 ");

    // So is every row on another picture, though its rows stand where they stood.
    ASSERT_TRUE(labelling.MergeWithRight(3));
    Load(view, {"HAV", "%01"});
    labelling.Cut(view, ViewRect{}, "HAV\n%10");
    EXPECT_EQ(Labels(labelling), "H A V % 1 0 ");
}

TEST(TextLabelling, SaysWhyThereIsNoCut) {
    struct Case {
        const char *text;
        bool picture;
        ViewRect range;
        TextLabelling::State state;
        const char *status;  // how the status line starts
    };
    const Case cases[] = {
        {"HAV", false, {}, TextLabelling::State::kNoPicture, "请先加载一张图片"},
        {"HAV",
         true,
         {200, 200, 300, 300},
         TextLabelling::State::kNoPicture,
         "选择的范围内没有图片"},
        {" \n\n", true, {}, TextLabelling::State::kNoText, "每行输入"},
        {"H\x01V", true, {}, TextLabelling::State::kTextError, "文字有误：line 1"},
        {"H\nA\nV\nH\nA\nV\nH\nA\nV",
         true,
         {},
         TextLabelling::State::kCutError,
         "无法按文字分割：the text has 9 rows"},
        {"HA", true, {}, TextLabelling::State::kCutError, "第 1 行“HA”："},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        PictureModel view;
        if (c.picture) Load(view, {"HAV"});
        TextLabelling labelling;
        labelling.Cut(view, c.range, c.text);
        EXPECT_EQ(labelling.GetState(), c.state);
        EXPECT_EQ(labelling.Status().rfind(c.status, 0), 0u) << labelling.Status();
        EXPECT_TRUE(labelling.Glyphs().empty());
        EXPECT_TRUE(labelling.SamplesToAdd().rows.empty());
    }
}

// A screen whose rows touch, its descenders in the lines of the next row's
// capitals: the rows are parted by their pieces, and each row keeps its own
// ink whole and none of its neighbours', as kept for the line training and
// when mended.
TEST(TextLabelling, RowsPartedByTheirPiecesKeepOnlyTheirOwnInk) {
    const std::string base = std::string(QM_GUIDED_FIXTURES) + "/djmono_touching";
    const cv::Mat bgr = cv::imread(base + ".png", cv::IMREAD_COLOR);
    ASSERT_FALSE(bgr.empty());
    cv::Mat bgrx;
    cv::cvtColor(bgr, bgrx, cv::COLOR_BGR2BGRA);
    PictureModel view;
    view.SetClientSize(bgrx.cols, bgrx.rows);
    ASSERT_TRUE(view.SetImage(bgrx.data, bgrx.cols, bgrx.rows, static_cast<int>(bgrx.step)));
    ASSERT_TRUE(view.Binarize(150, 255, ThreshTypeForIndex(kDefaultThreshIndex)));
    std::ifstream file(base + ".txt", std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    TextLabelling labelling;
    labelling.Cut(view, ViewRect{}, text.str());
    ASSERT_TRUE(labelling.IsCut()) << labelling.Status();
    const std::optional<InkMask> page = ViewInk(view, ViewRect{});
    ASSERT_TRUE(page);

    const std::vector<qm::trainer::KeptRow> kept = labelling.RowPictures(view);
    ASSERT_EQ(kept.size(), labelling.Rows().size());
    const int m = qm::trainer::kKeptRowMargin;
    for (size_t r = 0; r < kept.size(); ++r) {
        SCOPED_TRACE("row " + std::to_string(r + 1));
        const CutRow &row = labelling.Rows()[r].cut;
        ASSERT_TRUE(row.ownInk);  // the screen needs its rows parted so
        const InkMask &own = *row.ownInk;
        int left = 1 << 30, top = 1 << 30;
        for (const CutGlyph &glyph : row.glyphs) {
            left = std::min(left, glyph.box.Extent().left);
            top = std::min(top, glyph.box.Extent().top);
        }
        const qm::imaging::GreyPicture &ink = kept[r].binarised;
        const qm::imaging::GreyPicture &grey = kept[r].picture;
        const unsigned char background = grey.bytes[0];
        int others = 0;
        for (int y = 0; y < ink.height; ++y)
            for (int x = 0; x < ink.width; ++x) {
                const int px = left - m + x - page->left;
                const int py = top - m + y - page->top;
                const bool onPage = px >= 0 && py >= 0 && px < page->width && py < page->height;
                const int oy = py + page->top - own.top;
                const bool mine = onPage && oy >= 0 && oy < own.height && own.At(px, oy) != 0;
                const size_t at = static_cast<size_t>(y) * ink.width + x;
                ASSERT_EQ(ink.bytes[at] == 0, mine) << x << "," << y;
                if (onPage && !mine && page->At(px, py) != 0) {
                    ++others;
                    ASSERT_EQ(grey.bytes[at], background) << x << "," << y;
                }
            }
        // The neighbours' descenders and tall glyphs reach into its lines.
        EXPECT_GT(others, 0);
    }

    // Two glyphs of the second row merged where the first row's descenders
    // reach between them take none of those.
    const CutRow &second = labelling.Rows()[1].cut;
    const InkMask &own = *second.ownInk;
    const auto foreignIn = [&](int left, int right) {
        int n = 0;
        for (int y = second.top; y <= second.bottom; ++y)
            for (int x = left; x <= right; ++x)
                n += page->At(x - page->left, y - page->top) != 0 &&
                     own.At(x - own.left, y - own.top) == 0;
        return n;
    };
    // The pair with most of them.
    const size_t first = labelling.Rows()[0].cut.glyphs.size();
    size_t z = first;
    int most = 0;
    for (size_t k = first; k + 1 < first + second.glyphs.size(); ++k) {
        const int n = foreignIn(labelling.Glyph(k)->box.Extent().left,
                                labelling.Glyph(k + 1)->box.Extent().right);
        if (n > most) {
            most = n;
            z = k;
        }
    }
    ASSERT_GT(most, 0);
    ASSERT_TRUE(labelling.MergeWithRight(z));
    const GlyphExtent e = labelling.Glyph(z)->box.Extent();
    EXPECT_EQ(labelling.Glyph(z)->box.text,
              MakeGlyphText(own.bytes.data(), own.width, e.left - own.left, e.top - own.top,
                            e.right - own.left, e.bottom - own.top));
}

}  // namespace

// The page of new lines a trained file is read back on: spliced from the kept
// rows and cut where the labelling cut them.
#include "training/new_lines_page.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "training/line_page.h"

using namespace qm;
using namespace qm::training;

namespace {

constexpr unsigned char kPaper = 230;
constexpr unsigned char kCore = 40;
constexpr unsigned char kHalo = 120;

// A kept row of block glyphs, each a dark core in a lighter one-pixel halo
// (as a screen's soft edges are), words of "ab" and "ba"; `labelledAt`, when
// set, is the grey up to which the labelling took pixels for ink.
trainer::KeptRow HaloRow(int labelledAt = -1) {
    trainer::KeptRow row;
    row.text = "ab ba ab";
    imaging::GreyPicture &p = row.picture;
    p.width = 2 * kLineMargin + 8 * 10;
    p.height = 2 * kLineMargin + 12;
    p.bytes.assign(static_cast<size_t>(p.width) * static_cast<size_t>(p.height), kPaper);
    const auto paint = [&](int left, int top, int width, int height, unsigned char grey) {
        for (int y = top; y < top + height; ++y)
            for (int x = left; x < left + width; ++x)
                p.bytes[static_cast<size_t>(y) * static_cast<size_t>(p.width) +
                        static_cast<size_t>(x)] = grey;
    };
    int x = kLineMargin;
    for (const char c : row.text) {
        if (c == ' ') {
            x += 8;
            continue;
        }
        const int width = c == 'a' ? 6 : 4;
        paint(x, kLineMargin, width, 12, kHalo);
        paint(x + 1, kLineMargin + 1, width - 2, 10, kCore);
        x += width + 3;
    }
    if (labelledAt >= 0) {
        row.binarised = p;
        for (unsigned char &b : row.binarised.bytes) b = b <= labelledAt ? 0 : 255;
    }
    return row;
}

size_t InkOf(const ReadBackPage &page) {
    return static_cast<size_t>(std::count(page.mask.begin(), page.mask.end(), 0xFF));
}

}  // namespace

TEST(LabelledThreshold, MidwayBetweenWhatTheLabellingTookForInkAndForPaper) {
    const struct {
        const char *what;
        std::vector<trainer::KeptRow> rows;
        double share;  // -1: none
    } cases[] = {
        {"the cores alone", {HaloRow(kCore)}, ((kCore + kHalo) / 2.0 - kCore) / (kPaper - kCore)},
        {"cores and halos", {HaloRow(kHalo)}, ((kHalo + kPaper) / 2.0 - kCore) / (kPaper - kCore)},
        {"the median row",
         {HaloRow(kCore), HaloRow(kHalo), HaloRow(kHalo)},
         ((kHalo + kPaper) / 2.0 - kCore) / (kPaper - kCore)},
        {"rows kept without their binarisation", {HaloRow(), HaloRow()}, -1},
    };
    for (const auto &c : cases) {
        const std::optional<double> share = LabelledThreshold(c.rows);
        if (c.share < 0) {
            EXPECT_FALSE(share.has_value()) << c.what;
        } else {
            ASSERT_TRUE(share.has_value()) << c.what;
            EXPECT_NEAR(*share, c.share, 1e-9) << c.what;
        }
    }
}

TEST(NewLinesPage, NewLinesOfTheRowsCharactersCutWhereTheLabellingCut) {
    const ReadBackPage cores = NewLinesPage({HaloRow(kCore)}, 5);
    const ReadBackPage halos = NewLinesPage({HaloRow(kHalo)}, 5);
    for (const ReadBackPage *page : {&cores, &halos}) {
        EXPECT_EQ(page->what, "New lines");
        ASSERT_EQ(page->rows.size(), 5u);
        for (const std::string &line : page->rows) {
            EXPECT_FALSE(line.empty());
            EXPECT_EQ(line.find_first_not_of("ab "), std::string::npos) << line;
        }
        ASSERT_EQ(page->mask.size(),
                  static_cast<size_t>(page->width) * static_cast<size_t>(page->height));
    }
    // The same lines, the halos taken for ink only where the labelling took them.
    EXPECT_EQ(cores.rows, halos.rows);
    EXPECT_LT(InkOf(cores) * 10, InkOf(halos) * 8);
    // A row that cuts into no glyphs gives no page.
    trainer::KeptRow wrong = HaloRow(kHalo);
    wrong.text = "abc";
    EXPECT_TRUE(NewLinesPage({wrong}).rows.empty());
}

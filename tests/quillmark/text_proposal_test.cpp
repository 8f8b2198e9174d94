/*
 * Checks how a picture's ink becomes proposed text, and which typed lines are then marked as not
 * fitting that ink. Pages are drawn with the test font and turned into ink masks, and a lambda
 * takes the place of the line reader, so the results depend on the row finding and joining and not
 * on a recognition model. The reader gets the crops and answers with one text for each, in the
 * same order; ProposeText puts these together into rows.
 */
#include "quillmark/text_proposal.h"

#include <gtest/gtest.h>

#include "tests/imaging/glyph_font.h"
#include "tests/imaging/glyph_test_support.h"

namespace qm::quillmark {
namespace {

// The offsets move the ink's place in the view and leave its pixels alone, so a test can tell view
// coordinates from picture coordinates.
ProposalPicture PictureOf(const std::vector<std::string> &art, int left = 0, int top = 0) {
    const TextMask mask(art);
    ProposalPicture picture;
    picture.ink = imaging::InkOf(mask.bytes.data(), mask.width, mask.height, mask.width, true);
    picture.ink.left = left;
    picture.ink.top = top;
    return picture;
}

// Three rows; the second holds two pieces a table's column gap apart; the
// reader finds nothing in the third.
TEST(ProposeText, OneLinePerRowPiecesJoinedUnreadRowsMarked) {
    const glyph_font::Page page = glyph_font::Set({"HAV", "%1                  0A", "VV"}, 2, 5, 3);
    const ProposalPicture picture = PictureOf(page.art, 30, 40);
    std::vector<testing::LineCrop> seen;
    // Keeps the crops for the checks below and answers with each crop's left edge, so the joined
    // text shows which crop went where. Crops starting below y 60 belong to the third row and get
    // blanks, which must count as unread.
    const LineReader reader = [&](const ProposalPicture &,
                                  const std::vector<testing::LineCrop> &crops) {
        seen = crops;
        std::vector<std::string> texts;
        for (const testing::LineCrop &c : crops)
            texts.push_back(c.top > 40 + 20 ? std::string("  ") : "w" + std::to_string(c.left));
        return std::optional<std::vector<std::string>>(texts);
    };
    const std::optional<Proposal> proposal = ProposeText(picture, reader);
    ASSERT_TRUE(proposal);
    // One crop each for the first and third rows, two for the second because of its wide gap.
    ASSERT_EQ(seen.size(), 4u);
    ASSERT_EQ(proposal->rows.size(), 3u);
    EXPECT_EQ(proposal->Text(), "w" + std::to_string(seen[0].left) + "\nw" +
                                    std::to_string(seen[1].left) + " w" +
                                    std::to_string(seen[2].left) + "\n?\n");
    EXPECT_TRUE(proposal->rows[2].unread);
    // In view pixels, around the ink, never into the rows above and below.
    for (size_t r = 0; r < 3; ++r) {
        SCOPED_TRACE(r);
        const ProposedRow &row = proposal->rows[r];
        // Rows are 7 pixels high and start 10 apart: 42 to 48, 52 to 58 and 62 to 68, with bottom
        // inclusive.
        EXPECT_EQ(row.top, 40 + 2 + 10 * static_cast<int>(r));
        EXPECT_EQ(row.bottom, row.top + 6);
    }
    // A crop's bottom is exclusive, unlike a row's. It may reach bottom + 3 while the next row
    // starts at bottom + 4, so no crop takes in a neighbour's ink.
    for (const testing::LineCrop &c : seen) {
        const ProposedRow *row = nullptr;
        for (const ProposedRow &r : proposal->rows)
            if (c.top <= r.top && r.bottom < c.bottom) row = &r;
        ASSERT_NE(row, nullptr);
        EXPECT_GE(c.top, row->top - 2);
        EXPECT_LE(c.bottom, row->bottom + 3);
        EXPECT_GE(c.left, 30);
    }
    EXPECT_LT(seen[1].right, seen[2].left);
}

// An empty optional means the reading failed; a proposal with no rows means there was nothing to
// read. The blank picture gives the latter even with a reader that fails.
TEST(ProposeText, NothingWhenTheReaderCannotReadNoRowsWithoutInk) {
    const LineReader cannot = [](const ProposalPicture &, const std::vector<testing::LineCrop> &) {
        return std::optional<std::vector<std::string>>();
    };
    EXPECT_FALSE(ProposeText(PictureOf(glyph_font::Set({"HA"}).art), cannot));
    const std::optional<Proposal> blank = ProposeText(PictureOf({"....", "...."}), cannot);
    ASSERT_TRUE(blank);
    EXPECT_TRUE(blank->rows.empty());
    EXPECT_EQ(blank->Text(), "");
}

TEST(RowsToCheck, MarksTheLinesTheCutCannotFollow) {
    const imaging::InkMask ink = PictureOf(glyph_font::Set({"HAV", "%10", "V1"}).art).ink;
    Proposal unreadThird;
    unreadThird.rows.resize(3);
    unreadThird.rows[2].text = kUnreadRow;
    unreadThird.rows[2].unread = true;
    struct Case {
        const char *name;
        const char *text;
        bool withProposal;
        std::vector<int> marked;
    };
    const Case cases[] = {
        {"all fit", "HAV\n%10\nV1\n", false, {}},
        {"glyphs too many and one too few", "HAVHAVHAVHAV\n%10\nV\n", false, {0, 2}},
        {"blank lines are no rows", "\nHAV\n\n%10\nV1HAV1HA\n", false, {4}},
        {"an unread row left as proposed", "HAV\n%10\n?\n", true, {2}},
        {"an unread row corrected", "HAV\n%10\nV1\n", true, {}},
        {"rows missing: nothing to mark", "HAV\n%10\n", false, {}},
        {"no text", "", false, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(RowsToCheck(ink, c.text,
                              c.withProposal ? std::optional<Proposal>(unreadThird) : std::nullopt),
                  c.marked);
    }
}

}  // namespace
}  // namespace qm::quillmark

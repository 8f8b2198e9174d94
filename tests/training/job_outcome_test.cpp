// The kept rows read back after a training: each row as its labelling
// binarised it, one below the other, with its text.
#include "training/job_outcome.h"

#include <gtest/gtest.h>

using namespace qm;
using namespace qm::training;

namespace {

// A kept row `width` x 3 whose binarisation has ink (0) in column `inkAt` of
// its middle row; without `binarised`, a row kept before binarisations were.
trainer::KeptRow Row(const std::string &text, int width, int inkAt, bool binarised = true) {
    trainer::KeptRow row;
    row.text = text;
    row.picture.width = width;
    row.picture.height = 3;
    row.picture.bytes.assign(static_cast<size_t>(width) * 3u, 200);
    if (binarised) {
        row.binarised = row.picture;
        row.binarised.bytes.assign(row.binarised.bytes.size(), 255);
        row.binarised.bytes[static_cast<size_t>(width + inkAt)] = 0;
    }
    return row;
}

}  // namespace

TEST(KeptRowsPage, RowsAsLabelledOneBelowTheOther) {
    const ReadBackPage page =
        KeptRowsPage({Row("ab c", 5, 4), Row("old", 9, 0, false), Row("d", 7, 6)});
    EXPECT_EQ(page.what, "Kept rows");
    EXPECT_EQ(page.rows, (std::vector<std::string>{"ab c", "d"}));
    ASSERT_EQ(page.width, 7);
    ASSERT_EQ(page.height, 6);
    std::vector<std::pair<int, int>> ink;
    for (int y = 0; y < page.height; ++y)
        for (int x = 0; x < page.width; ++x)
            if (page.mask[static_cast<size_t>(y * page.width + x)] == 0xFF) ink.push_back({x, y});
    EXPECT_EQ(ink, (std::vector<std::pair<int, int>>{{4, 1}, {6, 4}}));

    EXPECT_TRUE(KeptRowsPage({Row("old", 9, 0, false)}).rows.empty());
}

#include "trainer/kept_rows.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "tests/support/temp_folder_fixture.h"

using namespace qm::trainer;

namespace {

class KeptRows : public TempFolderTest {};

KeptRow Row(const std::string &text, unsigned char shade) {
    KeptRow row;
    row.text = text;
    row.picture.width = 30;
    row.picture.height = 26;
    row.picture.bytes.assign(30 * 26, 240);
    row.picture.bytes[13 * 30 + 14] = shade;
    return row;
}

}  // namespace

TEST_F(KeptRows, AreKeptOnceEachAndReadBack) {
    const std::string folder = KeptRowsFolder(PathOf("lib.txt"));
    EXPECT_EQ(folder, PathOf("lib.txt") + ".rows");
    EXPECT_TRUE(LoadKeptRows(folder).empty());
    const std::vector<KeptRow> rows = {Row("a b", 0), Row("字", 0), Row("a b", 9)};
    ASSERT_TRUE(KeepRows(folder, rows));
    ASSERT_TRUE(KeepRows(folder, {rows[0], rows[1]}));  // the same rows again

    const std::vector<KeptRow> back = LoadKeptRows(folder);
    ASSERT_EQ(back.size(), 3u);
    int matched = 0;
    for (const KeptRow &row : rows)
        for (const KeptRow &read : back)
            matched += read.text == row.text && read.picture.bytes == row.picture.bytes &&
                       read.picture.width == 30;
    EXPECT_EQ(matched, 3);

    // A text without its picture is no row.
    std::filesystem::remove(
        std::filesystem::path(folder) /
        (std::filesystem::directory_iterator(folder)->path().stem().string() + ".png"));
    EXPECT_EQ(LoadKeptRows(folder).size(), 2u);
}

// Each row keeps the binarisation it was labelled under beside its grey
// picture, the latest when labelled again; rows without one read back without.
TEST_F(KeptRows, KeepTheirBinarisationBeside) {
    const std::string folder = KeptRowsFolder(PathOf("lib.txt"));
    KeptRow first = Row("a b", 0);
    first.binarised = first.picture;
    for (unsigned char &b : first.binarised.bytes) b = b < 128 ? 0 : 255;
    KeptRow again = first;
    again.binarised.bytes[0] = 0;
    KeptRow odd = Row("c", 0);
    odd.binarised.width = 3;
    odd.binarised.height = 2;
    odd.binarised.bytes.assign(6, 0);
    ASSERT_TRUE(KeepRows(folder, {first, Row("d", 0), odd}));
    ASSERT_TRUE(KeepRows(folder, {again}));

    const std::vector<KeptRow> back = LoadKeptRows(folder);
    ASSERT_EQ(back.size(), 3u);
    for (const KeptRow &row : back) {
        if (row.text == "a b") {
            EXPECT_EQ(row.binarised.bytes, again.binarised.bytes);
            EXPECT_EQ(row.binarised.width, 30);
        } else {
            // None kept, or one that does not fit the row.
            EXPECT_TRUE(row.binarised.bytes.empty()) << row.text;
        }
    }
}

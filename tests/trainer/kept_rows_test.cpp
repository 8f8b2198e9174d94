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

/*
 * Checks how labelled glyphs are stored, edited and previewed. A table of glyph texts and labels
 * goes through SampleFileText into JSON and comes back through ParseSampleFile. SampleLibrary adds
 * a path and a list of rows to that table, and rewrites the file when samples are added or deleted
 * under a path. Setting a path reads nothing: Load takes over a file's contents, and an add
 * without it writes the samples already held to the new name. Several tests read the file back to
 * compare it with memory.
 */
#include "trainer/sample_library.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "base/atomic_file.h"
#include "tests/support/temp_folder_fixture.h"

using namespace qm::base;
using namespace qm::trainer;

namespace {

class SampleFile : public TempFolderTest {};

TEST_F(SampleFile, WrittenInGlyphTextOrderWithDescBeforeName) {
    // Listed against the expected order: keys compare as text, so "35" goes before "ba00". The
    // quote in the first label's text needs escaping, while 十 is written as it is.
    const SampleTable table = {{"ba00$1$0.0.5$3", "十"}, {"35$1$0.0.4$3", "a\"b"}};
    EXPECT_EQ(SampleFileText(table),
              "[\n"
              "   {\n"
              "      \"desc\" : \"35$1$0.0.4$3\",\n"
              "      \"name\" : \"a\\\"b\"\n"
              "   },\n"
              "   {\n"
              "      \"desc\" : \"ba00$1$0.0.5$3\",\n"
              "      \"name\" : \"十\"\n"
              "   }\n"
              "]\n");
    // An empty table becomes null, not [], so a reader has to take null as no samples.
    EXPECT_EQ(SampleFileText({}), "null\n");
}

TEST_F(SampleFile, ParsingSkipsWhatIsNotASample) {
    SampleTable table;
    // Elements 2 to 5 lack a string desc or name and are passed over. The first glyph text comes
    // twice, and the later label b replaces a. An unknown member such as extra does not cost the
    // sample.
    ParseSampleFile(R"([
        {"desc": "01$1$0.0.1$1", "name": "a"},
        {"desc": "03$1$0.0.2$1", "name": 5},
        {"name": "no desc"},
        "text",
        null,
        {"desc": "01$1$0.0.1$1", "name": "b"},
        {"desc": "07$1$0.0.3$3", "name": "c", "extra": 1}
    ])",
                    table);
    EXPECT_EQ(table, (SampleTable{{"01$1$0.0.1$1", "b"}, {"07$1$0.0.3$3", "c"}}));
    // Text that is malformed and nested 5000 deep has to end in an empty table like the shorter
    // ones.
    const std::string deep = "[" + std::string(5000, '{') + "]";
    for (const std::string &text :
         {std::string("{\"desc\": \"a\", \"name\": \"b\"}"), std::string("\"x\""),
          std::string("null"), std::string("["), std::string(), deep}) {
        SampleTable none;
        ParseSampleFile(text, none);
        EXPECT_TRUE(none.empty()) << text.substr(0, 20);
    }
}

TEST_F(SampleFile, PlacesTravelAsAThirdMemberThatDescAndNameReadersPassOver) {
    const SampleTable table = {{"01$1$0.0.1$1", "."}, {"03$1$0.0.2$1", "g"}, {"07$1$0.0.3$3", "A"}};
    // A place is top, then bottom. The glyph labelled A has none and must come back without one,
    // not with zeros, which are a real place for the dot.
    const SamplePlaces places = {{"01$1$0.0.1$1", {0, 0}}, {"03$1$0.0.2$1", {-4, 3}}};
    const std::string text = SampleFileText(table, &places);
    EXPECT_NE(text.find("      \"name\" : \".\",\n      \"place\" : \n      {\n"
                        "         \"bottom\" : 0,\n         \"top\" : 0\n      }\n"),
              std::string::npos)
        << text;
    // A reader of "desc" and "name" alone, and this one, read the same table.
    SampleTable plain;
    ParseSampleFile(text, plain);
    EXPECT_EQ(plain, table);
    SampleTable again;
    SamplePlaces placesAgain;
    ParseSampleFile(text, again, &placesAgain);
    EXPECT_EQ(again, table);
    EXPECT_EQ(placesAgain, places);

    // Places that are not two integers, top above bottom, are no places.
    SampleTable odd;
    // An entry from before the parse, for a glyph text whose place in the file is an array. It has
    // to be gone afterwards.
    SamplePlaces oddPlaces = {{"05$1$0.0.2$1", {1, 1}}};
    ParseSampleFile(R"([
        {"desc": "01$1$0.0.1$1", "name": "a", "place": {"top": "0", "bottom": 0}},
        {"desc": "03$1$0.0.2$1", "name": "b", "place": {"top": 2, "bottom": 1}},
        {"desc": "05$1$0.0.2$1", "name": "c", "place": [0, 1]},
        {"desc": "07$1$0.0.3$3", "name": "d", "place": {"top": -2, "bottom": 0}},
        {"desc": "09$1$0.0.1$1", "name": "e"}
    ])",
                    odd, &oddPlaces);
    // A bad place does not cost the sample, so all five are in the table. Only top -2 with bottom
    // 0 is kept as a place; the others give a string, 2 over 1, an array or nothing. Equal values
    // do pass, as {0, 0} above shows.
    EXPECT_EQ(odd.size(), 5u);
    EXPECT_EQ(oddPlaces, (SamplePlaces{{"07$1$0.0.3$3", {-2, 0}}}));
}

TEST_F(SampleFile, LibraryKeepsPlacesThroughAddDeleteAndReload) {
    const std::string path = PathOf("placed.txt");
    SampleLibrary library;
    library.SetPath(path);
    // A row is label first, glyph text second, the reverse of Add's arguments and of a SampleTable
    // entry. Places are keyed by glyph text.
    library.AddAll({{"g", "03$1$0.0.2$1"}, {"A", "07$1$0.0.3$3"}},
                   {{"03$1$0.0.2$1", {-4, 3}}, {"07$1$0.0.3$3", {-9, 0}}});
    EXPECT_EQ(library.Add("01$1$0.0.1$1", "."), SampleLibrary::AddResult::kAdded);
    EXPECT_TRUE(library.DeleteRow(library.Rows().size() - 1));  // the first added: "g"
    SampleLibrary reloaded;
    reloaded.SetPath(path);
    ASSERT_TRUE(reloaded.Load());
    EXPECT_EQ(reloaded.Samples().size(), 2u);
    // The place of a deleted sample goes with it, and the dot was added without one, so only the
    // place of A is left.
    EXPECT_EQ(reloaded.Places(), (SamplePlaces{{"07$1$0.0.3$3", {-9, 0}}}));
}

TEST_F(SampleFile, LibraryAddRelabelDeleteAndReload) {
    const std::string path = PathOf("samples.txt");
    SampleLibrary library;
    using R = SampleLibrary::AddResult;
    // No path is set at this point either, so an empty glyph text is reported ahead of the missing
    // path.
    EXPECT_EQ(library.Add("", "a"), R::kNoGlyph);
    EXPECT_EQ(library.Add("01$1$0.0.1$1", "a"), R::kNoPath);
    library.SetPath(path);
    EXPECT_EQ(library.Add("01$1$0.0.1$1", ""), R::kNoLabel);
    EXPECT_STREQ(SampleLibrary::MessageFor(R::kNoLabel), "文字内容不能为空");
    EXPECT_FALSE(std::filesystem::exists(path));

    EXPECT_EQ(library.Add("01$1$0.0.1$1", "a"), R::kAdded);
    EXPECT_EQ(library.Add("35$1$0.0.4$3", "a"), R::kAdded);  // two drawings, one label
    EXPECT_EQ(library.Add("07$1$0.0.3$3", "b"), R::kAdded);
    ASSERT_EQ(library.Rows().size(), 3u);
    EXPECT_EQ(library.Rows()[0].glyphText, "07$1$0.0.3$3");  // newest on top

    // A known glyph text gets its new label where it stands: there are still three rows, and this
    // one keeps index 1 instead of moving to the top.
    EXPECT_EQ(library.Add("35$1$0.0.4$3", "c"), R::kRelabelled);
    ASSERT_EQ(library.Rows().size(), 3u);
    EXPECT_EQ(library.Rows()[1].label, "c");
    EXPECT_EQ(*library.LabelOf("35$1$0.0.4$3"), "c");
    EXPECT_EQ(library.LabelOf("ff$1$0.0.8$8"), nullptr);

    // Add has already written the file; there is no separate save.
    SampleTable onDisk;
    ParseSampleFile(Read(path), onDisk);
    EXPECT_EQ(onDisk, library.Samples());

    // A reload lists descending glyph text.
    SampleLibrary reloaded;
    reloaded.SetPath(path);
    ASSERT_TRUE(reloaded.Load());
    ASSERT_EQ(reloaded.Rows().size(), 3u);
    // The file does not hold the order of adding, so 07, added last, no longer leads: the rows are
    // now 35, 07, 01.
    EXPECT_EQ(reloaded.Rows()[0].glyphText, "35$1$0.0.4$3");
    EXPECT_EQ(reloaded.Rows()[2].glyphText, "01$1$0.0.1$1");

    EXPECT_FALSE(reloaded.DeleteRow(3));
    // The remaining rows move up after a deletion, so index 0 serves three times.
    for (int n = 0; n < 3; ++n) ASSERT_TRUE(reloaded.DeleteRow(0));
    EXPECT_EQ(Read(path), "null\n");
    ASSERT_TRUE(reloaded.Load());  // a file holding null is an empty library
    EXPECT_TRUE(reloaded.Samples().empty());
    EXPECT_TRUE(reloaded.Rows().empty());
    EXPECT_EQ(FileCount(), 1u);
}

// Adding several samples at once leaves the library as adding them one
// after the other does, rows and file alike.
TEST_F(SampleFile, BatchAddEqualsOneAddAfterTheOther) {
    const std::vector<SampleRow> batch = {
        {"a", "01$1$0.0.1$1"}, {"b", "35$1$0.0.4$3"},  // new
        {"x", "07$1$0.0.3$3"},                         // known, new label
        {"c", "03$1$0.0.2$1"},                         // known, same label
        {"", "0f$1$0.0.4$2"},  {"d", ""},              // skipped
        {"e", "01$1$0.0.1$1"},                         // added above, relabelled
    };
    const auto start = [this](const std::string &name) {
        SampleLibrary library;
        library.SetPath(PathOf(name));
        library.Add("07$1$0.0.3$3", "b");
        library.Add("03$1$0.0.2$1", "c");
        return library;
    };
    SampleLibrary oneByOne = start("one_by_one.txt");
    for (const SampleRow &sample : batch) oneByOne.Add(sample.glyphText, sample.label);
    SampleLibrary atOnce = start("at_once.txt");
    const SampleLibrary::BatchResult result = atOnce.AddAll(batch);
    // Added are a and b. Relabelled are x, over the stored b, and e, over the a of this same
    // batch. Unchanged is c. The two samples with an empty text are in none of the counts.
    EXPECT_EQ(result.added, 2);
    EXPECT_EQ(result.relabelled, 2);
    EXPECT_EQ(result.unchanged, 1);
    EXPECT_TRUE(result.written);
    ASSERT_EQ(atOnce.Rows().size(), oneByOne.Rows().size());
    for (size_t i = 0; i < atOnce.Rows().size(); ++i) {
        EXPECT_EQ(atOnce.Rows()[i].label, oneByOne.Rows()[i].label) << i;
        EXPECT_EQ(atOnce.Rows()[i].glyphText, oneByOne.Rows()[i].glyphText) << i;
    }
    EXPECT_EQ(Read(PathOf("at_once.txt")), Read(PathOf("one_by_one.txt")));

    SampleLibrary noPath;
    // Without a path the batch is refused whole and does not reach memory either.
    EXPECT_TRUE(noPath.AddAll(batch).noPath);
    EXPECT_TRUE(noPath.Samples().empty());
}

TEST_F(SampleFile, OnlyArraysAndNullAreSampleFiles) {
    EXPECT_TRUE(IsSampleFileText("null\n"));
    EXPECT_TRUE(IsSampleFileText("[]"));
    EXPECT_TRUE(IsSampleFileText(SampleFileText({{"01$1$0.0.1$1", "a"}})));
    for (const char *text : {"", "not json", "{\"desc\": \"a\"}", "\"text\"", "[1,"})
        EXPECT_FALSE(IsSampleFileText(text)) << text;
}

TEST_F(SampleFile, NewFileNameKeepsTheLoadedSamples) {
    const std::string first = PathOf("first.txt");
    Write(first, SampleFileText({{"01$1$0.0.1$1", "a"}, {"03$1$0.0.2$1", "b"}}));
    SampleLibrary library;
    library.SetPath(first);
    ASSERT_TRUE(library.Load());

    // Missing and empty files leave the library as it was.
    library.SetPath(PathOf("second.txt"));
    EXPECT_FALSE(library.Load());
    Write(PathOf("second.txt"), "");
    EXPECT_FALSE(library.Load());
    EXPECT_EQ(library.Samples().size(), 2u);

    // The add writes the whole table, the two samples from first.txt and the new one, to the path
    // set last.
    EXPECT_EQ(library.Add("07$1$0.0.3$3", "c"), SampleLibrary::AddResult::kAdded);
    SampleTable written;
    ParseSampleFile(Read(PathOf("second.txt")), written);
    EXPECT_EQ(written.size(), 3u);

    // A file that is not JSON empties the library.
    Write(PathOf("broken.txt"), "not json");
    library.SetPath(PathOf("broken.txt"));
    // Load returns true here, unlike for a missing or empty file, so its result alone does not
    // tell that the contents were unusable.
    EXPECT_TRUE(library.Load());
    EXPECT_TRUE(library.Samples().empty());
}

TEST_F(SampleFile, DeleteWithoutPathStaysInMemory) {
    SampleLibrary library;
    library.SetPath(PathOf("s.txt"));
    library.Add("01$1$0.0.1$1", "a");
    library.SetPath("");
    // Deleting works without a path, where adding is refused. The change then exists in memory
    // alone, and the old file keeps its sample.
    ASSERT_TRUE(library.DeleteRow(0));
    EXPECT_TRUE(library.Samples().empty());
    EXPECT_NE(Read(PathOf("s.txt")), "null\n");
}

// A write cut short by the file size limit (as by a full disk) leaves the old file.
TEST_F(SampleFile, InterruptedRewriteLeavesTheOldFileWhole) {
    const std::string path = PathOf("samples.txt");
    const std::string old = SampleFileText({{"01$1$0.0.1$1", "a"}});
    Write(path, old);

    // At over 60 bytes an entry this makes more than 100,000 bytes, far past the limit of 4096
    // below.
    SampleTable big;
    for (int i = 0; i < 2000; ++i) big["ff" + std::to_string(i) + "$1$0.0.8$8"] = "x";

    // Starts as true, so the false expected below can only come from the write.
    bool written = true;
    {
        // Lives to the end of this block, since the second write has to run without the limit.
        const FileSizeLimit fullDisk(4096);
        written = WriteSampleFile(path, big);
    }

    EXPECT_FALSE(written);
    EXPECT_EQ(Read(path), old);
    EXPECT_EQ(FileCount(), 1u);  // the partial temporary file is gone

    EXPECT_TRUE(WriteSampleFile(path, big));
    SampleTable back;
    ParseSampleFile(Read(path), back);
    EXPECT_EQ(back, big);
}

TEST_F(SampleFile, ReplaceFailsWithoutTouchingTheTarget) {
    EXPECT_FALSE(ReplaceFileContents("", "x"));
    EXPECT_FALSE(ReplaceFileContents(PathOf("no/such/folder/file"), "x"));
    EXPECT_FALSE(WriteSampleFile("", {{"a", "b"}}));
}

TEST_F(SampleFile, PreviewPixelsAreFiveByFiveWhiteBlocks) {
    const std::optional<PreviewPixels> dot = GlyphPreviewPixels("01$1$0.0.1$1");
    ASSERT_TRUE(dot);
    EXPECT_EQ(dot->width, 5);
    EXPECT_EQ(dot->height, 5);
    // Four bytes a pixel: 5 * 5 * 4 = 100, all 0xFF for a set cell.
    EXPECT_EQ(dot->bytes, std::vector<unsigned char>(100, 0xFF));

    // "35": X.X / .XX
    const std::optional<PreviewPixels> glyph = GlyphPreviewPixels("35$1$0.0.4$3");
    ASSERT_TRUE(glyph);
    EXPECT_EQ(glyph->width, 15);
    EXPECT_EQ(glyph->height, 10);
    auto pixel = [&](int x, int y) {
        // Picks the fourth byte of a pixel. For (14, 9) the index is (9 * 15 + 14) * 4 + 3 = 599,
        // the last of 600 bytes.
        return glyph->bytes[(static_cast<size_t>(y) * 15 + static_cast<size_t>(x)) * 4 + 3];
    };
    EXPECT_EQ(pixel(0, 0), 0xFF);
    EXPECT_EQ(pixel(4, 4), 0xFF);
    // Column 4 still belongs to the first cell and column 5 opens the unset one beside it, which
    // pins the edge between them.
    EXPECT_EQ(pixel(5, 0), 0x00);
    EXPECT_EQ(pixel(9, 4), 0x00);
    EXPECT_EQ(pixel(10, 0), 0xFF);
    EXPECT_EQ(pixel(0, 5), 0x00);
    EXPECT_EQ(pixel(14, 9), 0xFF);

    EXPECT_FALSE(GlyphPreviewPixels("01$1$0.0.1$0"));
    EXPECT_FALSE(GlyphMatrixToPixels(0, 3, nullptr));
}

}  // namespace

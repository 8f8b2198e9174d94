// Each fault of a sample file has its own message, naming the file and how
// many elements were skipped.
#include "trainer/sample_file_report.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "tests/support/temp_folder_fixture.h"

using namespace qm::trainer;

namespace {

class SampleFileMessagesTest : public TempFolderTest {};

TEST_F(SampleFileMessagesTest, EachFaultSaysWhatAndHowMany) {
    // A folder stands under this sample file's name, so its row gets as far as the read and
    // reports "cannot be read", where a missing path reports "does not exist".
    std::filesystem::create_directory(PathOf("folder.txt"));
    // The figures in the messages follow from the contents. The text of broken.txt is 25
    // characters long and stops after a comma, so the error is at column 26. In nostrings.txt
    // element 2 has no name, element 3 has a number as desc and element 4 is a plain string: 3 of
    // 4 skipped, counted from 1.
    const struct {
        const char *name;
        const char *contents;  // null: not written
        const char *message;   // after "sample file <path>"; empty: no message
        // Entries in the table after the read, not elements without fault. Those whose glyph text
        // does not decode are reported as skipped yet stay in the table, so swapped.txt expects 2
        // here beside "2 of 2 elements skipped".
        size_t samples;
    } cases[] = {
        {"missing.txt", nullptr, " does not exist", 0},
        {"folder.txt", nullptr, " cannot be read", 0},
        {"empty.txt", "", " is empty", 0},
        {"broken.txt", "[{\"desc\": \"01$1$0.0.1$1\",",
         " is not JSON, no sample read: * Line 1, Column 26\n  Missing '}' or object member name",
         0},
        {"object.txt", "{\"desc\": \"01$1$0.0.1$1\", \"name\": \"a\"}",
         " holds an object instead of an array of samples, no sample read", 0},
        {"nostrings.txt",
         "[{\"desc\": \"01$1$0.0.1$1\", \"name\": \"a\"}, {\"desc\": \"03$1$0.0.2$1\"},"
         " {\"desc\": 5, \"name\": \"c\"}, \"text\"]",
         ": 3 of 4 elements skipped, without string \"desc\" and \"name\" (the first is element 2)",
         1},
        {"swapped.txt",
         "[{\"name\": \"01$1$0.0.1$1\", \"desc\": \"a\"}, {\"name\": \"07$1$0.0.3$3\", \"desc\": "
         "\"b\"}]",
         ": 2 of 2 elements skipped, their glyph text \"desc\" does not decode (the first is "
         "element 1); \"desc\" and \"name\" look swapped",
         2},
        {"undecodable.txt",
         "[{\"desc\": \"01$1$0.0.1$1\", \"name\": \"a\"}, {\"desc\": \"0$1$0.0.1$1\", \"name\": "
         "\"b\"}]",
         ": 1 of 2 elements skipped, their glyph text \"desc\" does not decode (the first is "
         "element 2)",
         2},
        {"null.txt", "null\n", "", 0},
        {"good.txt", "[{\"desc\": \"01$1$0.0.1$1\", \"name\": \"a\"}]", "", 1},
    };
    for (const auto &c : cases) {
        const std::string path = PathOf(c.name);
        if (c.contents != nullptr) Write(path, c.contents);
        SampleTable table;
        const SampleFileReport report = ReadSampleFile(path, table);
        const std::vector<std::string> messages = SampleFileMessages(path, report);
        if (*c.message == '\0') {
            EXPECT_TRUE(messages.empty()) << c.name << ": " << messages.front();
        } else {
            std::string expected = "sample file " + path + c.message;
            // The JSON error text spans two lines, while a message is kept to one, so a line break
            // is expected as a blank.
            for (char &ch : expected)
                if (ch == '\n') ch = ' ';
            // Ends the whole test when the count is off, since messages[0] below needs an entry.
            ASSERT_EQ(messages.size(), 1u) << c.name;
            EXPECT_EQ(messages[0], expected) << c.name;
        }
        EXPECT_EQ(table.size(), c.samples) << c.name;
    }
}

TEST_F(SampleFileMessagesTest, LoadKeepsTheListForAFileItCannotReadAndSaysWhy) {
    SampleLibrary library;
    Write(PathOf("a.txt"), "[{\"desc\": \"01$1$0.0.1$1\", \"name\": \"a\"}]");
    library.SetPath(PathOf("a.txt"));
    ASSERT_TRUE(library.Load());
    EXPECT_TRUE(library.LoadMessages().empty());
    library.SetPath(PathOf("new.txt"));
    EXPECT_FALSE(library.Load());
    // The sample from a.txt outlives the failed load, although the path already names new.txt.
    EXPECT_EQ(library.Samples().size(), 1u);
    ASSERT_EQ(library.LoadMessages().size(), 1u);
    EXPECT_EQ(library.LoadMessages()[0], "sample file " + PathOf("new.txt") + " does not exist");
}

}  // namespace

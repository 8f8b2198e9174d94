/*
 * Checks how settings travel between the JSON configuration file, the in-memory table of strings
 * and the typed trainer settings. The file is parsed into the shared table, typed reads convert
 * and range-check the table's strings, and a save writes the table back as styled JSON with string
 * values. Because the table and the path are process-wide, the fixture points them at a temporary
 * folder and empties them around each test. Tests clear the table between a save and a load, since
 * entries already in it win over the file.
 */
#include "trainer/config_file.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "base/text_convert.h"
#include "base/whole_file.h"
#include "tests/support/temp_folder_fixture.h"
#include "trainer/app_paths.h"
#include "trainer/trainer_settings.h"

using namespace qm::base;
using namespace qm::trainer;

namespace {

class ConfigFile : public TempFolderTest {
protected:
    // The base class goes first because PathOf needs its temporary folder.
    void SetUp() override {
        TempFolderTest::SetUp();
        g_configPath = AnsiToWide(PathOf("markquill.cfg"));
        g_configTable.clear();
    }
    void TearDown() override {
        g_configTable.clear();
        g_configPath.clear();
        TempFolderTest::TearDown();
    }
    std::string ConfigPath() const { return PathOf("markquill.cfg"); }
};

TEST_F(ConfigFile, MembersAreTakenByTheirKind) {
    const std::string text = R"({
        // comments are allowed
        "string": "text \u4e2d",
        "int": 200,
        "negative": -3,
        "big": 9007199254740993,
        "real": 1.5,
        "real2": 7.9,
        "yes": true,
        "no": false,
        "pair": ["a", "b"],
        "mixed": [true, null, "x", false],
        "empty": [],
        "numbers": [1, 2],
        "nested": [["a"]],
        "objects": [{}],
        "null": null,
        "object": {"a": "b"},
        "huge": 18446744073709551615
    })";
    // Parsing changes the shared table and is called here with the lock held by the caller, while
    // the get and set functions are called without it.
    std::lock_guard<std::mutex> lock(g_configLock);
    EXPECT_EQ(ParseConfigText(text), 11u);
    // Numbers with a fraction get six decimals. A boolean becomes 1 or 0 on its own but true or
    // false inside a list, where null leaves an empty item. The value 9007199254740993 is 2^53 +
    // 1, which a double could not hold exactly. Lists holding numbers, lists or objects, a lone
    // null, an object, and a number beyond the signed 64-bit range are left out.
    const ConfigTable expected = {
        {"string", "text 中"}, {"int", "200"},
        {"negative", "-3"},    {"big", "9007199254740993"},
        {"real", "1.500000"},  {"real2", "7.900000"},
        {"yes", "1"},          {"no", "0"},
        {"pair", "a,b"},       {"mixed", "true,,x,false"},
        {"empty", ""},
    };
    EXPECT_EQ(g_configTable, expected);
}

TEST_F(ConfigFile, ParsingKeepsEntriesPresentAndIgnoresOtherRoots) {
    std::lock_guard<std::mutex> lock(g_configLock);
    g_configTable["thpos"] = "100";
    // The result counts the members accepted from the text, not the entries added: thpos counts
    // although its older value stays.
    EXPECT_EQ(ParseConfigText(R"({"thpos": "7", "psm": "2"})"), 2u);
    EXPECT_EQ(g_configTable["thpos"], "100");
    // Nesting this deep must be turned down as invalid and not exhaust the stack.
    const std::string deep = std::string(5000, '[') + std::string(5000, ']');
    for (const std::string &text :
         {std::string("[1, 2]"), std::string("\"thpos\""), std::string("42"), std::string("null"),
          std::string("{\"a\": "), std::string(), std::string("{} x"), deep}) {
        g_configTable.clear();
        EXPECT_EQ(ParseConfigText(text), 0u) << text.substr(0, 20);
    }
}

TEST_F(ConfigFile, StyledWriterBytes) {
    // The keys are given out of order and come out sorted, so the same table gives the same bytes.
    const ConfigTable table = {{"b", "x\"y\\z\n"}, {"a", "1"}, {"label", "中文"}};
    EXPECT_EQ(ConfigFileText(table),
              "{\n"
              "   \"a\" : \"1\",\n"
              "   \"b\" : \"x\\\"y\\\\z\\n\",\n"
              "   \"label\" : \"中文\"\n"
              "}\n");
}

TEST_F(ConfigFile, MissingEmptyOrBrokenFileGivesDefaults) {
    // The cast gives the null pointer the type of the other items, without which the list would
    // have no common type. Null stands for no file at all, as opposed to an empty one.
    for (const char *content : {static_cast<const char *>(nullptr), "", "{ broken", "[1]"}) {
        g_configTable.clear();
        std::filesystem::remove(ConfigPath());
        if (content != nullptr) Write(ConfigPath(), content);
        std::string out = "untouched";
        // Minus one reports a missing key, and the caller's string is left as it was.
        EXPECT_EQ(GetConfigString("thpos", out), -1);
        EXPECT_EQ(out, "untouched");
        const TrainerSettings s = LoadTrainerSettings();
        EXPECT_EQ(s.splitRow, 1);
        EXPECT_EQ(s.splitCol, 1);
        EXPECT_EQ(s.binaryType, 6);
        EXPECT_EQ(s.thpos, 150);
        EXPECT_EQ(s.thmax, 255);
        EXPECT_EQ(s.psm, 6);
        EXPECT_EQ(s.trainPsm, 8);
        EXPECT_EQ(s.splitType, 3);
        EXPECT_EQ(s.ocrCmd, 0);
        EXPECT_EQ(s.engine, 3);
        EXPECT_EQ(s.samplePath, "");
        // Reading never writes.
        EXPECT_EQ(std::filesystem::exists(ConfigPath()), content != nullptr);
    }
}

TEST_F(ConfigFile, LoadChecksReplaceOutOfRangeValues) {
    struct Case {
        const char *key;
        const char *stored;
        int TrainerSettings::*field;
        int expected;
    };
    // A value out of range is replaced, not clamped, and the replacement need not be the default
    // for a missing key: psm 13 gives 3, while an absent psm gives 6. Text that is no number reads
    // as 0, which thpos accepts, and 7.9 is cut to 7.
    const Case cases[] = {
        {"split_row", "0", &TrainerSettings::splitRow, 1},
        {"split_row", "-3", &TrainerSettings::splitRow, 1},
        {"split_col", "4", &TrainerSettings::splitCol, 4},
        {"psm", "13", &TrainerSettings::psm, 3},
        {"psm", "-1", &TrainerSettings::psm, 3},
        {"psm", "12", &TrainerSettings::psm, 12},
        {"train_psm", "13", &TrainerSettings::trainPsm, 8},
        {"thpos", "300", &TrainerSettings::thpos, 150},
        {"thmax", "-1", &TrainerSettings::thmax, 255},
        {"splittype", "5", &TrainerSettings::splitType, 3},
        {"engine", "4", &TrainerSettings::engine, 3},
        {"ocrcmd", "7", &TrainerSettings::ocrCmd, 7},  // left for the list to show no selection
        {"binary_type", "9", &TrainerSettings::binaryType, 6},
        {"binary_type", "-1", &TrainerSettings::binaryType, 6},
        {"binary_type", "5", &TrainerSettings::binaryType, 5},
        {"thpos", "7.9", &TrainerSettings::thpos, 7},
        {"thpos", "abc", &TrainerSettings::thpos, 0},
        {"lstm_iterations", "400", &TrainerSettings::lstmIterations, 400},
        {"lstm_iterations", "0", &TrainerSettings::lstmIterations, 100},
        {"lstm_iterations", "100001", &TrainerSettings::lstmIterations, 100},
    };
    for (const Case &c : cases) {
        g_configTable.clear();
        // The table is filled directly, so only the checks on loading are tested and no file is
        // involved.
        g_configTable[c.key] = c.stored;
        EXPECT_EQ(LoadTrainerSettings().*c.field, c.expected) << c.key << "=" << c.stored;
    }
}

TEST_F(ConfigFile, NumbersAndBooleansInAHandWrittenFileReadAsText) {
    Write(ConfigPath(), R"({"thpos": 200, "split_row": true, "thmax": 7.9})");
    EXPECT_EQ(GetConfigInt("thpos", 150), 200);
    EXPECT_EQ(GetConfigInt("split_row", 1), 1);
    // The number is stored as the text 7.900000 and read back as an integer, which drops the
    // fraction.
    EXPECT_EQ(GetConfigInt("thmax", 255), 7);
    EXPECT_EQ(GetConfigInt("missing", 42), 42);
    // The next save writes every member as a string.
    SetConfigInt("psm", 4);
    // Saving one key writes the whole table, so members read from the file earlier survive. The
    // key missing was only asked for with a default and does not appear.
    EXPECT_EQ(Read(ConfigPath()),
              "{\n   \"psm\" : \"4\",\n   \"split_row\" : \"1\",\n"
              "   \"thmax\" : \"7.900000\",\n   \"thpos\" : \"200\"\n}\n");
}

TEST_F(ConfigFile, ClosingWritesTenOrTwelveMembers) {
    TrainerSettings s = LoadTrainerSettings();
    SaveTrainerSettings(s);
    // Emptying the table makes the count come from the file alone.
    g_configTable.clear();
    {
        std::lock_guard<std::mutex> lock(g_configLock);
        // The two paths are empty and left out, which gives ten members; with both set there are
        // twelve.
        EXPECT_EQ(ParseConfigText(Read(ConfigPath())), 10u);
    }
    s.samplePath = "/data/样本.txt";
    s.dictPath = "/data/font.traineddata";
    SaveTrainerSettings(s);
    g_configTable.clear();
    const TrainerSettings again = LoadTrainerSettings();
    EXPECT_EQ(g_configTable.size(), 12u);
    EXPECT_EQ(again.samplePath, s.samplePath);
    EXPECT_EQ(again.dictPath, s.dictPath);
    EXPECT_EQ(again.thpos, 150);
    EXPECT_EQ(FileCount(), 1u);  // no temporary file left beside it
}

TEST_F(ConfigFile, LstmIterationsAreWrittenOnceChangedAndThenKept) {
    TrainerSettings s = LoadTrainerSettings();
    SaveTrainerSettings(s);
    // A value still at its default is not written as long as the file has no entry for it.
    EXPECT_EQ(Read(ConfigPath()).find("lstm_iterations"), std::string::npos);
    s.lstmIterations = 400;
    SaveTrainerSettings(s);
    EXPECT_EQ(GetConfigInt("lstm_iterations", 0), 400);
    // Back to the default: written, or the next start would read 400.
    s.lstmIterations = 100;
    SaveTrainerSettings(s);
    g_configTable.clear();
    EXPECT_EQ(LoadTrainerSettings().lstmIterations, 100);
    // The ten usual members and the iterations, which stay once they have been written.
    EXPECT_EQ(g_configTable.size(), 11u);
}

TEST_F(ConfigFile, LibraryCharactersChoiceIsWrittenOnceChosenAndThenKept) {
    TrainerSettings s = LoadTrainerSettings();
    EXPECT_FALSE(s.lstmLibraryChars);
    SaveTrainerSettings(s);
    EXPECT_EQ(Read(ConfigPath()).find("lstm_library_chars"), std::string::npos);
    s.lstmLibraryChars = true;
    SaveTrainerSettings(s);
    g_configTable.clear();
    EXPECT_TRUE(LoadTrainerSettings().lstmLibraryChars);
    s.lstmLibraryChars = false;
    SaveTrainerSettings(s);
    g_configTable.clear();
    EXPECT_FALSE(LoadTrainerSettings().lstmLibraryChars);
    // The fallback of 7 tells a stored 0 from a missing entry.
    EXPECT_EQ(GetConfigInt("lstm_library_chars", 7), 0);
}

TEST_F(ConfigFile, FailedWriteKeepsTheTableChangeAndTheOldFile) {
    Write(ConfigPath(), "{\n   \"thpos\" : \"100\"\n}\n");
    {
        // The new text needs 23 bytes, so a limit of 8 makes the write fail as a full disk would.
        // The limit ends with the block, before the files are looked at.
        const FileSizeLimit fullDisk(8);
        EXPECT_EQ(SetConfigString("thpos", "120"), 0);
    }
    // The failed save leaves no partial or temporary file behind.
    EXPECT_EQ(FileCount(), 1u);
    std::string out;
    // Zero means the key was found. The running program goes on with the new value although the
    // file still holds the old one.
    EXPECT_EQ(GetConfigString("thpos", out), 0);
    EXPECT_EQ(out, "120");
    EXPECT_EQ(Read(ConfigPath()), "{\n   \"thpos\" : \"100\"\n}\n");
}

TEST_F(ConfigFile, ReadWholeFileCutsAtTheFirstZeroByte) {
    // The length is given because a string built from the bare literal would already end at the
    // zero byte.
    Write(PathOf("zero"), std::string("ab\0cd", 5));
    EXPECT_EQ(ReadWholeFile(PathOf("zero")), "ab");
    EXPECT_EQ(ReadWholeFile(PathOf("absent")), "");
    EXPECT_EQ(ReadWholeFile(FolderPath()), "");  // a folder is no file
}

}  // namespace

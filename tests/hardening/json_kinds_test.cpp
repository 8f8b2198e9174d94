// Settings and sample files holding every JSON kind in every place, and
// nesting beyond the JSON reader's limit.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "trainer/app_paths.h"
#include "trainer/config_file.h"
#include "trainer/sample_library.h"

using namespace qm::trainer;

namespace {

struct Kind {
    const char *json;
    bool hasConfigText;      // taken into the settings table as a member
    const char *configText;  // its table text
    bool hasElementText;     // as an element of an array member
    const char *elementText;
};

// Every kind of JSON value the reader knows, with what a settings member and
// an array element of that kind become.
const std::vector<Kind> &Kinds() {
    static const std::vector<Kind> kinds = {
        {"null", false, "", true, ""},
        {"true", true, "1", true, "true"},
        {"false", true, "0", true, "false"},
        {"0", true, "0", false, ""},
        {"-7", true, "-7", false, ""},
        {"2147483648", true, "2147483648", false, ""},
        {"-9223372036854775808", true, "-9223372036854775808", false, ""},
        {"9223372036854775807", true, "9223372036854775807", false, ""},
        {"18446744073709551615", false, "", false, ""},
        {"7.9", true, "7.900000", false, ""},
        {"1e300", true, "inf", false, ""},
        {"-0.0", true, "-0.000000", false, ""},
        {"\"\"", true, "", true, ""},
        {"\"a\\u0000b\"", true, "", true, ""},  // kept whole, zero byte included
        {"\"\\u4e2d\\\"\\\\\"", true, "\xe4\xb8\xad\"\\", true, "\xe4\xb8\xad\"\\"},
        {"[]", true, "", false, ""},
        {"[\"a\", \"b\"]", true, "a,b", false, ""},
        {"[\"a\", 1]", false, "", false, ""},
        {"[true, null, \"c\"]", true, "true,,c", false, ""},
        {"[[]]", false, "", false, ""},
        {"{}", false, "", false, ""},
        {"{\"x\": \"1\"}", false, "", false, ""},
    };
    return kinds;
}

class JsonKinds : public ::testing::Test {
protected:
    void SetUp() override { g_configTable.clear(); }
    void TearDown() override { g_configTable.clear(); }
};

TEST_F(JsonKinds, SettingsMemberOfEveryKind) {
    for (const Kind &kind : Kinds()) {
        SCOPED_TRACE(kind.json);
        g_configTable.clear();
        ParseConfigText(std::string("{ \"key\" : ") + kind.json + ", \"other\" : \"x\" }");
        EXPECT_EQ(g_configTable.count("other"), 1u);
        ASSERT_EQ(g_configTable.count("key"), kind.hasConfigText ? 1u : 0u);
        // A string with a zero byte is kept whole in the table.
        if (kind.hasConfigText && std::string(kind.json) != "\"a\\u0000b\"") {
            EXPECT_EQ(g_configTable["key"], kind.configText);
        }
        // Whatever was taken is written and read back unchanged.
        const ConfigTable taken = g_configTable;
        g_configTable.clear();
        ParseConfigText(ConfigFileText(taken));
        EXPECT_EQ(g_configTable, taken);
    }
}

TEST_F(JsonKinds, SettingsArrayElementOfEveryKind) {
    for (const Kind &kind : Kinds()) {
        SCOPED_TRACE(kind.json);
        g_configTable.clear();
        ParseConfigText(std::string("{ \"key\" : [\"x\", ") + kind.json + "] }");
        ASSERT_EQ(g_configTable.count("key"), kind.hasElementText ? 1u : 0u);
        if (kind.hasElementText && std::string(kind.json) != "\"a\\u0000b\"") {
            EXPECT_EQ(g_configTable["key"], std::string("x,") + kind.elementText);
        }
    }
}

TEST_F(JsonKinds, SettingsRootOfEveryKindButObjectHoldsNothing) {
    for (const Kind &kind : Kinds()) {
        SCOPED_TRACE(kind.json);
        g_configTable.clear();
        const bool objectWithMember = std::string(kind.json).rfind("{\"", 0) == 0;
        EXPECT_EQ(ParseConfigText(kind.json), objectWithMember ? 1u : 0u);
    }
}

TEST(SampleFileKinds, RootOfEveryKindButArrayHoldsNoSamples) {
    for (const Kind &kind : Kinds()) {
        SCOPED_TRACE(kind.json);
        SampleTable table;
        ParseSampleFile(kind.json, table);
        EXPECT_TRUE(table.empty());
    }
}

TEST(SampleFileKinds, OnlyStringDescAndNameMakeASample) {
    for (const Kind &kind : Kinds()) {
        SCOPED_TRACE(kind.json);
        const bool isString = kind.json[0] == '"';
        const std::string good = "{\"desc\": \"01$1$0.0.1$1\", \"name\": \"a\"}";
        // The kind as an element, as "desc", and as "name".
        SampleTable table;
        ParseSampleFile(std::string("[") + kind.json + ", " + good + "]", table);
        EXPECT_EQ(table.size(), 1u);
        table.clear();
        ParseSampleFile(
            std::string("[{\"desc\": ") + kind.json + ", \"name\": \"b\"}, " + good + "]", table);
        EXPECT_EQ(table.size(), isString ? 2u : 1u);
        table.clear();
        ParseSampleFile(std::string("[") + good +
                            ", {\"desc\": \"02$1$0.0.1$2\", \"name\": " + kind.json + "}]",
                        table);
        EXPECT_EQ(table.size(), isString ? 2u : 1u);
        SampleTable reread;
        ParseSampleFile(SampleFileText(table), reread);
        EXPECT_EQ(reread, table);
    }
}

// Nesting beyond the reader's stack limit made the reader throw out of the
// parse and end the program; such a file now reads as unparsable.
TEST(JsonNesting, TooDeepFilesReadAsUnparsable) {
    for (const int depth : {999, 1000, 1001, 1002, 5000, 100000}) {
        SCOPED_TRACE(depth);
        const std::string arrays = std::string(depth, '[') + std::string(depth, ']');
        SampleTable table{{"01$1$0.0.1$1", "kept"}};
        EXPECT_NO_THROW(ParseSampleFile(arrays, table));
        EXPECT_EQ(table.size(), 1u);

        std::string objects;
        for (int i = 0; i < depth; ++i) objects += "{\"a\":";
        objects += "1" + std::string(depth, '}');
        g_configTable.clear();
        EXPECT_NO_THROW(ParseConfigText(objects));
        EXPECT_TRUE(g_configTable.empty());
        g_configTable.clear();
        EXPECT_NO_THROW(ParseConfigText("{\"a\": " + arrays + ", \"b\": \"2\"}"));
        g_configTable.clear();
    }
}

}  // namespace

// Limiting an LSTM file to its library's characters: the characters taken from
// the labels, the whitelist written into the file's configuration, the base's
// word lists removed, and Tesseract obeying it when it loads the file.
#include "training/library_whitelist.h"

#include <gtest/gtest.h>

#include <string>

#include "lexicore.h"
#include "tests/support/rendered_line.h"
#include "tests/support/temp_folder.h"

using namespace qm::training;

namespace {

std::string Config(const TraineddataFile &file) {
    if (file.present.size() <= kTessdataLangConfig || !file.present[kTessdataLangConfig])
        return "<none>";
    const auto &bytes = file.components[kTessdataLangConfig];
    return std::string(bytes.begin(), bytes.end());
}

// The expected strings are in code point order, not label order: "%" comes before "f", and the
// full-width comma comes after the ideographs. "ffi" adds its "f" only once.
TEST(LibraryCharacters, EachCharacterOfTheLabelsOnce) {
    struct Case {
        const char *name;
        qm::trainer::SampleTable samples;
        std::string expected;
    } cases[] = {
        {"no samples", {}, ""},
        {"repeated labels", {{"g1", "b"}, {"g2", "a"}, {"g3", "b"}}, "ab"},
        {"a label of several characters", {{"g1", "ffi"}, {"g2", "%"}}, "%fi"},
        {"blanks are no glyphs", {{"g1", "a b"}, {"g2", " "}}, "ab"},
        {"Chinese and punctuation", {{"g1", "文件"}, {"g2", "，"}, {"g3", "0"}}, "0件文，"},
    };
    for (const Case &c : cases) EXPECT_EQ(LibraryCharacters(c.samples), c.expected) << c.name;
}

TEST(AddCharacterWhitelist, FollowsWhatTheBaseModelConfigured) {
    TraineddataFile bare;
    // The slots are laid out by hand, with only component 17 filled, so its bytes can be checked
    // after the round trip at the end.
    bare.present.assign(24, false);
    bare.components.assign(24, {});
    bare.present[17] = true;
    bare.components[17] = {1, 2, 3};
    TraineddataFile configured = bare;
    const std::string base = "preserve_interword_spaces 1";  // no line feed at the end
    configured.present[0] = true;
    configured.components[0].assign(base.begin(), base.end());

    TraineddataFile unchanged = configured;
    // With no characters to list the call returns false and must leave the existing configuration
    // byte for byte as it was.
    EXPECT_FALSE(AddCharacterWhitelist(unchanged, ""));
    EXPECT_EQ(Config(unchanged), base);

    ASSERT_TRUE(AddCharacterWhitelist(bare, "AB"));
    EXPECT_EQ(Config(bare), "tessedit_char_whitelist A B\n");
    ASSERT_TRUE(AddCharacterWhitelist(configured, "AB"));
    // The base text has no line feed at its end, so one must be put in between; otherwise the
    // whitelist would run on into the value of the setting before it.
    EXPECT_EQ(Config(configured), base + "\ntessedit_char_whitelist A B\n");
    // The test lays out no slots here, so the call itself has to see to it that the configuration
    // has a place. The expected text also shows that the split is by character and not by byte:
    // each ideograph takes three bytes in UTF-8.
    TraineddataFile chinese;
    ASSERT_TRUE(AddCharacterWhitelist(chinese, "密码"));
    EXPECT_EQ(Config(chinese), "tessedit_char_whitelist 密 码\n");

    // Written and read again, the other components stay as they were.
    TraineddataFile again;
    ASSERT_TRUE(ParseTraineddata(SerializeTraineddata(configured), again));
    EXPECT_EQ(Config(again), Config(configured));
    EXPECT_EQ(again.components[17], (std::vector<uint8_t>{1, 2, 3}));
}

TEST(AddCharacterWhitelist, TesseractReadsOnlyTheListedCharacters) {
    TempFolder dir;
    std::vector<uint8_t> bytes;
    TraineddataFile file;
    ASSERT_TRUE(ReadBinaryFile(std::string(TESSDATA_SOURCE) + "/eng.traineddata", bytes));
    ASSERT_TRUE(ParseTraineddata(bytes, file));
    ASSERT_TRUE(AddCharacterWhitelist(file, "ABEHRT"));
    ASSERT_TRUE(WriteBinaryFile(dir.File("few.traineddata"), SerializeTraineddata(file)));
    // The comparison file is the source's own bytes, not parsed and written again, so a difference
    // in reading can come from the changes or from the serialising.
    ASSERT_TRUE(WriteBinaryFile(dir.File("all.traineddata"), bytes));
    TraineddataFile listless;
    ASSERT_TRUE(ParseTraineddata(bytes, listless));
    ASSERT_TRUE(DropBaseWordLists(listless));
    ASSERT_TRUE(WriteBinaryFile(dir.File("listless.traineddata"), SerializeTraineddata(listless)));

    const cv::Mat mask = RenderLine("THE BRAVE ZEBRA 42");
    // The language name selects the file of that name in the temporary folder. A failed load or a
    // null text comes back as a marker, which then shows up in the failed comparison.
    auto read = [&](const char *lang) {
        LcOcr *ocr = createOcr(dir.Path().c_str(), lang, 7, 1);
        if (ocr == nullptr) return std::string("<not loaded>");
        char *text = getTextExTest(ocr, mask.data, 0, 0, mask.cols, mask.rows);
        std::string out = text != nullptr ? text : "<nothing>";
        ocFree(&text);
        releaseOcr(ocr);
        return out;
    };
    const std::string all = read("all");
    // V, Z, 2 and 4 are in the picture but not in the whitelist. If the unlimited model read none
    // of them, the check of the limited one would prove nothing.
    ASSERT_NE(all.find_first_of("VZ24"), std::string::npos) << all;
    const std::string few = read("few");
    EXPECT_NE(few.find("THE "), std::string::npos) << few;  // words still apart
    // Space and line feed are allowed besides the six letters, since they separate words and lines
    // and are not listed characters.
    EXPECT_EQ(few.find_first_not_of("ABEHRT \n"), std::string::npos) << few;
    // Without its word lists the file still loads and reads the line as before.
    EXPECT_EQ(read("listless"), all);
}

TEST(DropBaseWordLists, OnlyTheLstmWordListsGo) {
    TraineddataFile file;
    file.present.assign(24, false);
    file.components.assign(24, {});
    for (const int k : {0, 17, 18, 19, 20, 21, 22, 23}) {
        file.present[static_cast<size_t>(k)] = true;
        // Each component holds its own index as its only byte, so a component dropped or moved by
        // mistake shows up in the comparison.
        file.components[static_cast<size_t>(k)] = {static_cast<uint8_t>(k)};
    }
    const TraineddataFile before = file;
    ASSERT_TRUE(DropBaseWordLists(file));
    for (size_t k = 0; k < file.present.size(); ++k) {
        const bool list = k >= 18 && k <= 20;
        // Components 18 to 20 must lose both their flag and their bytes; the others, 17 and 21
        // among them, keep both.
        EXPECT_EQ(file.present[k], before.present[k] && !list) << k;
        EXPECT_EQ(file.components[k], list ? std::vector<uint8_t>{} : before.components[k]) << k;
    }
    // A second call finds no list left to drop and says so by returning false.
    EXPECT_FALSE(DropBaseWordLists(file));
    TraineddataFile again;
    ASSERT_TRUE(ParseTraineddata(SerializeTraineddata(file), again));
    EXPECT_EQ(again.present, file.present);
}

}  // namespace

// quillmark-cli train: the job's result as exit status, paths relative to the
// caller's folder, progress and tool output on the terminal. One test, since
// every run works in the built program folder's single workspace.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <string>

#include "base/whole_file.h"
#include "tests/support/glyph_render.h"
#include "tests/support/temp_folder.h"
#include "trainer/sample_library.h"
#include "training/traineddata_file.h"

using namespace qm::trainer;

namespace fs = std::filesystem;

namespace {

struct CliRun {
    int status;
    std::string output;
};

CliRun RunCli(const std::string &arguments, const std::string &subcommand = "train") {
    const std::string command =
        std::string("'") + QUILLMARK_CLI + "' " + subcommand + " " + arguments + " 2>&1";
    CliRun run{-1, ""};
    std::FILE *pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return run;
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) run.output.append(buffer, n);
    const int status = pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

// A folder with a blank in its name for a test to work in; the test leaves it
// and it goes, with what the runs wrote there, when the test ends.
class WorkFolder {
public:
    explicit WorkFolder(const std::string &name) : m_path(m_root.File(name)) {
        fs::create_directories(m_path);
        fs::current_path(m_path);
    }
    ~WorkFolder() {
        std::error_code error;
        fs::current_path(fs::temp_directory_path(), error);
    }
    WorkFolder(const WorkFolder &) = delete;
    WorkFolder &operator=(const WorkFolder &) = delete;
    const std::string &Path() const { return m_path; }

private:
    TempFolder m_root;
    std::string m_path;
};

// Labels of the lines of `output` that start with `head` and go on up to `stop`.
std::multiset<std::string> LabelsAfter(const std::string &output, const std::string &head,
                                       const std::string &stop) {
    std::multiset<std::string> labels;
    for (size_t at = output.find(head); at != std::string::npos; at = output.find(head, at + 1)) {
        const size_t begin = at + head.size();
        labels.insert(output.substr(begin, output.find(stop, begin) - begin));
    }
    return labels;
}

// The screens of four faces labelled into one library make a page of two
// rows, which page segmentation mode 8 (one word) cannot take whole: the file
// is written, and every glyph tesseract failed to find is named.
void LostGlyphsAreNamed() {
    const std::string fixtures = QM_GUIDED_FIXTURES "/";
    for (const char *screen : {"dseg14_hud", "unifont_terminal", "zenhei_ui", "serif_touching"}) {
        const std::string label = std::string("'") + QUILLMARK_CLI + "' label --image '" +
                                  fixtures + screen + ".png' --text '" + fixtures + screen +
                                  ".txt' --samples faces.txt > /dev/null 2>&1";
        ASSERT_EQ(std::system(label.c_str()), 0) << screen;
    }
    // Without the places the label road gave them, the glyphs hang from the
    // tops of the page's rows, as in a library labelled glyph by glyph.
    SampleTable faces;
    ParseSampleFile(ReadFileBytes("faces.txt"), faces);
    WriteFileBytes("faces.txt", SampleFileText(faces));

    const CliRun run = RunCli("--samples faces.txt --out faces --psm 8");
    EXPECT_EQ(run.status, 20) << run.output;
    EXPECT_TRUE(fs::exists("faces.traineddata"));
    const std::multiset<std::string> failed =
        LabelsAfter(run.output, "FAILURE! Couldn't find a matching blob", "\n");
    const std::multiset<std::string> tesseractNamed =
        LabelsAfter(run.output, "APPLY_BOXES: boxfile line ", " ");
    const std::multiset<std::string> named = LabelsAfter(run.output, "Not learnt: \"", "\"");
    ASSERT_FALSE(named.empty()) << run.output;
    EXPECT_EQ(failed.size(), named.size());
    std::multiset<std::string> tesseractLabels;
    for (const std::string &line : tesseractNamed)  // "73/L", and "((60,..." after a blank
        if (line.find('/') != std::string::npos)
            tesseractLabels.insert(line.substr(line.find('/') + 1));
    EXPECT_EQ(tesseractLabels, named);
    const std::string learnt = std::to_string(faces.size() - named.size()) + " of " +
                               std::to_string(faces.size()) + " samples learnt; not learnt: ";
    EXPECT_NE(run.output.find(learnt), std::string::npos) << run.output;
}

}  // namespace

TEST(CliTrain, ReportsTheJobResultAsExitStatus) {
    const WorkFolder work("cli train");
    ASSERT_TRUE(WriteSampleFile("samples.txt", RenderSamples("ABCDE", TwoFonts())));
    ASSERT_TRUE(WriteSampleFile("broken.txt", {{"zz$1$0.0.1$0", "a"}}));
    SampleTable swapped;
    for (const auto &sample : RenderSamples("AB", TwoFonts()))
        swapped[sample.second] = sample.first;
    ASSERT_TRUE(WriteSampleFile("swapped.txt", swapped));

    struct Case {
        const char *arguments;
        int status;
        const char *outputHolds;
    };
    const Case cases[] = {
        {"--samples samples.txt", 64, "--out FILE.traineddata are required"},
        {"--samples samples.txt --out x.traineddata --mode deep", 64, "legacy or lstm"},
        {"--samples samples.txt --out x.traineddata --psm 13", 64, "from 0 to 12"},
        {"--samples samples.txt --out x.traineddata --iterations 0", 64, "from 1 to 100000"},
        {"--samples samples.txt --out x.traineddata --iterations 10x", 64, "from 1 to 100000"},
        {"--samples samples.txt --out x.traineddata --runs 0", 64,
         "--runs takes a number from 1 to 8"},
        {"--samples samples.txt --out x.traineddata --runs 9", 64,
         "--runs takes a number from 1 to 8"},
        {"--samples samples.txt --out x.traineddata --lines rows,glyphs", 64, "rows, composed"},
        {"--samples missing.txt --out x.traineddata", 1, "no samples"},
        {"--samples broken.txt --out x.traineddata", 1, "failed with result 1"},
        {"--samples samples.txt --out 'no folder/x.traineddata' --psm 6", 9, "Writing normproto"},
        {"--samples samples.txt --out out.traineddata --psm 6", 0, "30%"},
        {"--samples swapped.txt --out x.traineddata", 1, "\"desc\" and \"name\" look swapped"},
        // The suffix is added, and the read-back's figures are in the log.
        {"--samples samples.txt --out plain --psm 6", 0, "Samples read back with the trained file"},
    };
    for (const Case &c : cases) {
        const CliRun run = RunCli(c.arguments);
        EXPECT_EQ(run.status, c.status) << c.arguments << "\n" << run.output;
        EXPECT_NE(run.output.find(c.outputHolds), std::string::npos) << c.arguments << "\n"
                                                                     << run.output;
    }
    EXPECT_GT(fs::file_size(work.Path() + "/out.traineddata"), 1000u);
    EXPECT_GT(fs::file_size(work.Path() + "/plain.traineddata"), 1000u);
    LostGlyphsAreNamed();
}

// A screen labelled by its text, trained and a new line of the face read back:
// the punctuation and the descenders are learnt where they stand.
TEST(CliTrain, PunctuationAndDescendersLearntAtTheirPlaceReadBackInALine) {
    const WorkFolder work("cli placed");
    const std::string fixtures = std::string(QM_PLACED_FIXTURES) + "/";
    const CliRun label = RunCli("--image '" + fixtures + "placed_train.png' --text '" + fixtures +
                                    "placed_train.txt' --samples placed.txt",
                                "label");
    ASSERT_EQ(label.status, 0) << label.output;
    SampleTable samples;
    SamplePlaces places;
    ParseSampleFile(qm::base::ReadWholeFile("placed.txt"), samples, &places);
    std::map<std::string, RowPlace> byLabel;
    for (const auto &sample : samples) byLabel[sample.second] = places.at(sample.first);
    EXPECT_EQ(byLabel["."].bottom, 0);
    EXPECT_GT(byLabel[","].bottom, 0);
    EXPECT_LT(byLabel[","].top, 0);
    for (const char *descender : {"g", "p", "y", "j", "q"})
        EXPECT_GT(byLabel[descender].bottom, 1) << descender;

    const CliRun train = RunCli("--samples placed.txt --out placed.traineddata --psm 6");
    ASSERT_EQ(train.status, 0) << train.output;
    // The screen's rows, every character of them, read back as well.
    EXPECT_NE(train.output.find("Kept rows read back with the trained file: 1.0000 character "
                                "accuracy, 43 characters"),
              std::string::npos)
        << train.output;
    // The character set says where they stand: Tesseract checks a word's
    // letters against one x-height with it.
    EXPECT_NE(train.output.find("Where each character stands in its row (x-height 8 px)"),
              std::string::npos)
        << train.output;
    std::vector<uint8_t> bytes;
    qm::training::TraineddataFile file;
    ASSERT_TRUE(qm::training::ReadBinaryFile("placed.traineddata", bytes) &&
                qm::training::ParseTraineddata(bytes, file));
    const auto &set = file.components[qm::training::kTessdataUnicharset];
    const std::string unicharset(set.begin(), set.end());
    const auto ranges = [&](const std::string &character) {
        const size_t line = unicharset.find("\n" + character + " ");
        if (line == std::string::npos) return std::vector<int>{};
        std::vector<int> values(4);
        const size_t metrics = unicharset.find(' ', unicharset.find(' ', line + 1) + 1) + 1;
        std::sscanf(unicharset.c_str() + metrics, "%d,%d,%d,%d", &values[0], &values[1], &values[2],
                    &values[3]);
        return values;
    };
    // Bottom range, then top range, baseline at 64 and x-height at 192.
    EXPECT_EQ(ranges("a"), (std::vector<int>{64, 64, 192, 192}));
    EXPECT_EQ(ranges(".")[0], 64);
    EXPECT_LT(ranges(",")[0], 64);
    EXPECT_LT(ranges(".")[2], 192);
    EXPECT_LT(ranges("g")[0], 64);
    EXPECT_GT(ranges("P")[2], 192);

    const CliRun read = RunCli(
        "--dict placed.traineddata --image '" + fixtures + "placed_line.png' --psm 7", "recognize");
    ASSERT_EQ(read.status, 0) << read.output;
    EXPECT_EQ(read.output.substr(0, read.output.find_last_not_of(" \n") + 1),
              "jay, gap; pug. quip, 7 pigs.");
}

// A Chinese screen whose characters come in parts or inside a frame: box
// training finds every one, and a new line of the face is read back whole.
TEST(CliTrain, ChineseCharactersOfSeveralPartsAreLearntAndReadBack) {
    const WorkFolder work("cli han");
    const std::string fixtures = std::string(QM_HAN_FIXTURES) + "/";
    const CliRun label = RunCli("--image '" + fixtures + "han_train.png' --text '" + fixtures +
                                    "han_train.txt' --samples han.txt",
                                "label");
    ASSERT_EQ(label.status, 0) << label.output;

    const CliRun train = RunCli("--samples han.txt --out han.traineddata --psm 6");
    EXPECT_EQ(train.status, 0) << train.output;
    EXPECT_NE(train.output.find("18 of 18 samples learnt"), std::string::npos) << train.output;
    const CliRun read = RunCli(
        "--dict han.traineddata --image '" + fixtures + "han_line.png' --psm 7", "recognize");
    ASSERT_EQ(read.status, 0) << read.output;
    std::string compact;
    for (char c : read.output)
        if (c != ' ' && c != '\n') compact += c;
    EXPECT_EQ(compact, "国图明四非北置设回删川窗因外");
}

// A seven-segment face drawn in separate bars, dark on light: Tesseract's row
// finder sets aside blobs that fill their box, finds no row on the glyph
// page and writes no training file of it. The job tries once more keeping
// them, and the file it writes asks for them to be kept when it reads: its
// screen's rows are read, where the same network without its layout settings
// reads nothing. Box training would learn each bar as a glyph of its own: it
// says so and points at the LSTM mode.
TEST(CliTrain, AFaceOfSeparateBarsIsTrainedAndReadInItsRows) {
    const WorkFolder work("cli bars");
    const std::string fixtures = std::string(QM_GUIDED_FIXTURES) + "/";
    const CliRun label = RunCli("--image '" + fixtures + "dseg7mm_bars.png' --text '" + fixtures +
                                    "dseg7mm_bars.txt' --samples bars.txt",
                                "label");
    ASSERT_EQ(label.status, 0) << label.output;

    const CliRun legacy = RunCli("--samples bars.txt --out bars.traineddata --mode legacy --psm 6");
    EXPECT_EQ(legacy.status, 3) << legacy.output;
    EXPECT_NE(legacy.output.find("its page layout found no row, as for a face drawn in separate "
                                 "bars, which the LSTM training mode learns"),
              std::string::npos)
        << legacy.output;

    const CliRun train =
        RunCli("--samples bars.txt --out bars.traineddata --mode lstm --psm 6 --iterations 60");
    ASSERT_EQ(train.status, 0) << train.output;
    EXPECT_NE(train.output.find("found no row on the glyph page; once more keeping the blobs"),
              std::string::npos)
        << train.output;
    std::vector<uint8_t> bytes;
    qm::training::TraineddataFile file;
    ASSERT_TRUE(qm::training::ReadBinaryFile("bars.traineddata", bytes) &&
                qm::training::ParseTraineddata(bytes, file));
    const auto &config = file.components[qm::training::kTessdataLangConfig];
    EXPECT_NE(std::string(config.begin(), config.end()).find("textord_noise_area_ratio 1.1\n"),
              std::string::npos);

    // The same network without the layout settings its job chose.
    std::string kept(config.begin(), config.end()), plain;
    for (size_t at = 0; at < kept.size();) {
        const size_t end = std::min(kept.find('\n', at) + 1, kept.size());
        const std::string line = kept.substr(at, end - at);
        if (line.rfind("textord_noise_", 0) != 0 && line.rfind("textord_min_linesize", 0) != 0)
            plain += line;
        at = end;
    }
    file.components[qm::training::kTessdataLangConfig].assign(plain.begin(), plain.end());
    ASSERT_TRUE(qm::training::WriteBinaryFile("plain.traineddata",
                                              qm::training::SerializeTraineddata(file)));
    const auto rowsRead = [&](const std::string &dict) {
        const CliRun read = RunCli(
            "--dict " + dict + " --image '" + fixtures + "dseg7mm_bars.png' --psm 6", "recognize");
        EXPECT_EQ(read.status, 0) << read.output;
        int rows = 0;
        for (size_t at = 0; at < read.output.size();) {
            const size_t end = std::min(read.output.find('\n', at), read.output.size());
            rows += read.output.find_first_not_of(' ', at) < end;
            at = end + 1;
        }
        return rows;
    };
    EXPECT_EQ(rowsRead("plain.traineddata"), 0);
    EXPECT_GE(rowsRead("bars.traineddata"), 2);
}

// Result codes of the training job reached through real failures, each with
// the workspace empty afterwards and exactly one done message.
#include "training/train_job.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <set>

#include "tests/support/glyph_render.h"
#include "tests/support/program_folder.h"
#include "trainer/kept_rows.h"
#include "training/library_whitelist.h"
#include "training/tool_runner.h"
#include "training/traineddata_file.h"
#include "training/workspace_lock.h"

using namespace qm::training;

namespace fs = std::filesystem;

namespace {

struct FailureCase {
    const char *name;
    int mode;
    std::vector<std::string> tools;  // training programs present in bin/
    std::function<void(const ProgramFolder &, TrainJob &)> prepare;
    TrainResult result;
    std::vector<int> progress;
    const char *outputHolds;  // a piece of the collected output; null: no output at all
};

const std::vector<int> kAllProgress = {10, 20, 30, 60, 100};
const std::vector<int> kNoPage = {10, 20, 30, 100};

std::vector<std::string> Without(const std::string &tool) {
    std::vector<std::string> tools = AllTrainingTools();
    tools.erase(std::find(tools.begin(), tools.end(), tool));
    return tools;
}

void Nothing(const ProgramFolder &, TrainJob &) {}

// Trains "ABC" in two fonts into the folder's trained.traineddata, after
// `prepare` has had its say.
std::shared_ptr<RecordingSink> RunJob(
    const ProgramFolder &folder, int mode,
    const std::function<void(const ProgramFolder &, TrainJob &)> &prepare = Nothing) {
    auto sink = std::make_shared<RecordingSink>();
    auto job = std::make_unique<TrainJob>();
    job->receiver = sink;
    const std::string out = folder.Path() + "trained.traineddata";
    job->dictPath = std::wstring(out.begin(), out.end());
    job->trainPsm = 6;
    job->lang = "eng";
    job->mode = mode;
    job->samples = RenderSamples("ABC", TwoFonts());
    prepare(folder, *job);
    RunTrainJob(job.release());
    return sink;
}

// Names the case in failure reports instead of dumping its bytes.
[[maybe_unused]] void PrintTo(const FailureCase &c, std::ostream *out) {
    *out << c.name;
}

}  // namespace

class TrainJobFailure : public testing::TestWithParam<FailureCase> {
protected:
    void SetUp() override { SetToolTrace(false); }
};

TEST_P(TrainJobFailure, EndsWithItsCodeAndAnEmptyWorkspace) {
    const FailureCase &c = GetParam();
    ProgramFolder folder(c.tools);
    const std::shared_ptr<RecordingSink> sink = RunJob(folder, c.mode, c.prepare);
    EXPECT_EQ(sink->Result(), c.result) << sink->Output();
    EXPECT_EQ(sink->DoneCount(), 1);
    EXPECT_EQ(sink->Progress(), c.progress);
    if (c.outputHolds == nullptr)
        EXPECT_EQ(sink->Output(), "");
    else
        EXPECT_NE(sink->Output().find(c.outputHolds), std::string::npos) << sink->Output();
    EXPECT_TRUE(fs::is_directory(folder.Tmp()));
    EXPECT_TRUE(folder.TmpEntries().empty());
    EXPECT_FALSE(fs::exists(folder.Path() + "trained.traineddata"));
}

INSTANTIATE_TEST_SUITE_P(
    Codes, TrainJobFailure,
    testing::Values(FailureCase{"no_sample_decodes", 0, AllTrainingTools(),
                                [](const ProgramFolder &, TrainJob &job) {
                                    job.samples = {{"zz$1$0.0.1$0", "a"}, {"0$1$0.0.1$1", "b"}};
                                },
                                kTrainNoGlyph, kNoPage, nullptr},
                    FailureCase{
                        "only_a_glyph_too_wide", 0, AllTrainingTools(),
                        [](const ProgramFolder &, TrainJob &job) {
                            // 1300 pixels wide, one row of ink.
                            job.samples = {{std::string(326, 'f') + "$1$0.0.1300$1300", "w"}};
                        },
                        kTrainNoGlyph, kNoPage, "\"w\" is 1300 pixels wide"},
                    FailureCase{"box_file_not_creatable", 0, AllTrainingTools(),
                                [](const ProgramFolder &f, TrainJob &) {
                                    fs::create_directory(f.Tmp() + "/tmp.font.exp0.box");
                                },
                                kTrainNoBoxFile, kNoPage, nullptr},
                    FailureCase{"page_image_not_written", 0, AllTrainingTools(),
                                [](const ProgramFolder &f, TrainJob &) {
                                    fs::create_directory(f.Tmp() + "/tmp.font.exp0.tif");
                                },
                                kTrainNoPageImage, kAllProgress, nullptr},
                    FailureCase{"tesseract_missing", 0, Without("tesseract"), Nothing,
                                kTrainNoTrainingFile, kAllProgress, nullptr},
                    FailureCase{"tesseract_finds_no_glyph", 0, AllTrainingTools(),
                                [](const ProgramFolder &f, TrainJob &) { f.UseFake("tesseract"); },
                                kTrainNoTrainingFile, kAllProgress, "found none of the samples"},
                    FailureCase{"unicharset_extractor_missing_despite_an_old_unicharset", 0,
                                Without("unicharset_extractor"),
                                [](const ProgramFolder &f, TrainJob &) {
                                    std::ofstream(f.Path() + "unicharset") << "3\nNULL 0\n";
                                },
                                kTrainNoUnicharset, kAllProgress, "Generated training data"},
                    FailureCase{"cntraining_missing", 0, Without("cntraining"), Nothing,
                                kTrainNoTraineddata, kAllProgress, "Wrote unicharset file"},
                    FailureCase{"combine_tessdata_missing", 0, Without("combine_tessdata"), Nothing,
                                kTrainNoTraineddata, kAllProgress, "Writing normproto"},
                    FailureCase{"destination_not_writable", 0, AllTrainingTools(),
                                [](const ProgramFolder &f, TrainJob &job) {
                                    const std::string out =
                                        f.Path() + "no folder/trained.traineddata";
                                    job.dictPath = std::wstring(out.begin(), out.end());
                                },
                                kTrainCopyFailed, kAllProgress, "Combining tessdata files"},
                    FailureCase{"lstm_base_network_not_extracted", 1, Without("combine_tessdata"),
                                Nothing, kTrainNoNetwork, kAllProgress, ""},
                    FailureCase{"lstmtraining_missing", 1, Without("lstmtraining"), Nothing,
                                kTrainNoCheckpoint, kAllProgress, "Wrote tmp/tmp.lstm"},
                    FailureCase{"lstm_label_the_base_cannot_spell", 1, AllTrainingTools(),
                                [](const ProgramFolder &, TrainJob &job) {
                                    job.samples.begin()->second = "字";
                                },
                                kTrainNoCheckpoint, kAllProgress, "label characters: 字"}),
    [](const testing::TestParamInfo<FailureCase> &param) { return std::string(param.param.name); });

// A second job while one holds the program folder's workspace (another window,
// or quillmark-cli beside the window) neither trains nor empties it.
TEST(WorkspaceLock, ASecondJobLeavesTheFirstOnesWorkspaceAlone) {
    SetToolTrace(false);
    ProgramFolder folder(AllTrainingTools());
    const std::string firstJobsFile = folder.Tmp() + "/tmp.lstmf";
    std::ofstream(firstJobsFile) << "the first job's";
    {
        const WorkspaceLock first;
        ASSERT_EQ(first.state(), WorkspaceLock::State::kHeld);
        const std::shared_ptr<RecordingSink> sink = RunJob(folder, 0);
        EXPECT_EQ(sink->Result(), kTrainWorkspaceBusy);
        EXPECT_EQ(sink->DoneCount(), 1);
        EXPECT_EQ(sink->Progress(), (std::vector<int>{10, 100}));
        EXPECT_NE(sink->Output().find("Another training is using the workspace"), std::string::npos)
            << sink->Output();
        EXPECT_TRUE(fs::exists(firstJobsFile));
        EXPECT_FALSE(fs::exists(folder.Path() + "trained.traineddata"));
    }
    // Released: the next job trains.
    const std::shared_ptr<RecordingSink> sink = RunJob(folder, 0);
    EXPECT_EQ(sink->Result(), kTrainDone) << sink->Output();
    EXPECT_TRUE(folder.TmpEntries().empty());
}

// A job whose process ended before the job did (the window closed during a
// training) leaves its files; the legacy chain's moves would keep its stale
// tables and write a broken file as a finished one.
TEST(WorkspaceLock, LeftoversOfATrainingThatDidNotFinishAreRemovedFirst) {
    SetToolTrace(false);
    ProgramFolder folder(AllTrainingTools());
    for (const char *name : {"job.running", "tmp.inttemp", "tmp.shapetable"})
        std::ofstream(folder.Tmp() + "/" + name) << "x";
    const std::shared_ptr<RecordingSink> sink = RunJob(folder, 0);
    EXPECT_EQ(sink->Result(), kTrainDone) << sink->Output();
    EXPECT_NE(sink->Output().find("a training that did not finish"), std::string::npos);
    std::vector<uint8_t> bytes;
    TraineddataFile trained;
    ASSERT_TRUE(ReadBinaryFile(folder.Path() + "trained.traineddata", bytes));
    ASSERT_TRUE(ParseTraineddata(bytes, trained));
    const int kInttemp = 3, kShapetable = 13;
    EXPECT_GT(trained.components[kInttemp].size(), 1000u);
    EXPECT_GT(trained.components[kShapetable].size(), 10u);
    EXPECT_TRUE(folder.TmpEntries().empty());
}

// The start of a stand-in lstmtraining: reads the arguments the chain gives
// and, for --stop_training, makes the trained file a copy of the checkpoint.
const char *const kStandInTrainingStart = R"(out=; from=; stop=0; prev=; rate=; max=
for a in "$@"; do
    case $a in
        --model_output=*) out=${a#--model_output=} ;;
        --continue_from=*) from=${a#--continue_from=} ;;
        --stop_training) stop=1 ;;
    esac
    [ "$prev" = --learning_rate ] && rate=$a
    [ "$prev" = --max_iterations ] && max=$a
    prev=$a
done
if [ $stop = 1 ]; then cp "$from" "$out"; exit 0; fi
)";

// A training that falls apart at the first rate is run again from the base
// network at half the rate, not resumed from the failed run's checkpoint; the
// file is made from whichever run ended with the lower error.
TEST(LstmRetry, StartsAgainFromTheBaseNetworkAndKeepsTheBetterRun) {
    SetToolTrace(false);
    const struct {
        const char *firstError;  // at the rate of lines in eng (0.002)
        const char *slowerError;
        const char *log;
        const char *trainedFrom;  // the checkpoint the file was made of
    } cases[] = {
        // Broke early and only half recovered: the slower run learns.
        {"82.7", "4.5", "BCER train=4.5%", "checkpoint 0.001"},
        // Still recovering when the iterations ran out: the slower run is worse.
        {"59.3", "98.2", "ended no better (98.20%); the run at 0.002 is kept", "checkpoint 0.002"},
    };
    for (const auto &c : cases) {
        ProgramFolder folder;
        // As lstmtraining does, resumes from a checkpoint it finds under its
        // output name instead of starting from the base.
        folder.UseScript("lstmtraining", std::string(kStandInTrainingStart) +
                                             R"(if [ -e "${out}_checkpoint" ]; then
    echo "At iteration 100/100/100, Mean rms=1%, delta=1%, BCER train=99.5%, BWER train=99%"
    exit 0
fi
if [ "$rate" = 0.002 ]; then error=)" + std::string(c.firstError) +
                                             "; else error=" + c.slowerError + R"(; fi
echo "At iteration 100/100/100, Mean rms=1%, delta=1%, BCER train=$error%, BWER train=9%"
echo "checkpoint $rate" > "${out}_checkpoint"
)");
        const std::string output = RunJob(folder, 1)->Output();
        EXPECT_NE(output.find("training again at a learning rate of 0.001"), std::string::npos)
            << output;
        EXPECT_NE(output.find(c.log), std::string::npos) << c.log << "\n" << output;
        std::ifstream trained(folder.Path() + "trained.traineddata");
        std::string from;
        std::getline(trained, from);
        EXPECT_EQ(from, c.trainedFrom) << output;
    }
}

// A training is looked at half way, at most at 400 iterations: one fallen
// apart by then is trained as far at half the rate, and at a quarter while
// that has fallen apart too; whichever learnt most goes on from its checkpoint
// to the end. One that still ends fallen apart writes no file.
TEST(LstmEarlyLook, TheRunThatLearntMoreGoesOnToTheEnd) {
    SetToolTrace(false);
    const struct {
        const char *name;
        int iterations;
        // Errors at the look at 0.002 (the first rate), 0.001 and 0.0005,
        // and of the run that goes on from there.
        const char *errors[4];
        const char *log;          // a piece of the log; null: no slower run at all
        const char *trainedFrom;  // the checkpoint the file was made of; null: no file
    } cases[] = {
        {"fell apart, slower learns",
         800,
         {"99.7", "20.5", "20.5", "3.5"},
         "training as far at a learning rate of 0.001",
         "0.0005 from 600 to 200"},
        {"fell apart, slower no better",
         800,
         {"99.7", "99.9", "99.9", "3.5"},
         "learnt no more (99.90%); the run at 0.002 goes on",
         "0.001 from 600 to 200"},
        {"fell apart twice, a quarter learns",
         800,
         {"99.7", "99.2", "20.5", "3.5"},
         "training as far at a learning rate of 0.0005",
         "0.00025 from 600 to 200"},
        {"learning", 800, {"20.5", "4.5", "4.5", "3.5"}, nullptr, "0.001 from 600 to 200"},
        {"shorter, looked at half way",
         400,
         {"99.7", "20.5", "20.5", "3.5"},
         "At iteration 200",
         "0.0005 from 300 to 100"},
        {"fell apart at every rate",
         800,
         {"99.7", "99.2", "98.9", "99.6"},
         "fell apart at every learning rate tried (99.60% training error at its end)",
         nullptr},
    };
    for (const auto &c : cases) {
        ProgramFolder folder;
        // Goes on from a checkpoint under its output name at its rate, as
        // lstmtraining does, up to --max_iterations, or from the copy given to
        // continue from at the rate given; the checkpoint tells its rate and
        // the iterations of the last leg. The last quarter runs from the copy.
        folder.UseScript("lstmtraining", std::string(kStandInTrainingStart) + R"(at=0
if [ -e "${out}_checkpoint" ]; then read -r rate _ _ _ at < "${out}_checkpoint"
else case $from in *.resumed) read -r _ _ _ _ at < "$from" ;; esac; fi
case $rate in 0.002) error=)" + c.errors[0] + ";; 0.001) error=" +
                                             c.errors[1] + ";; *) error=" + c.errors[2] + R"(;; esac
[ $at -gt 0 ] && error=)" + c.errors[3] + R"(
echo "At iteration $max/$max/$max, Mean rms=1%, delta=1%, BCER train=$error%, BWER train=9%"
echo "$rate from $at to $max" > "${out}_checkpoint"
)");
        const std::shared_ptr<RecordingSink> sink =
            RunJob(folder, 1,
                   [&c](const ProgramFolder &, TrainJob &job) { job.iterations = c.iterations; });
        const std::string output = sink->Output();
        if (c.log)
            EXPECT_NE(output.find(c.log), std::string::npos) << c.name << "\n" << output;
        else
            EXPECT_EQ(output.find("training as far"), std::string::npos) << output;
        EXPECT_EQ(output.find("training again"), std::string::npos) << c.name << "\n" << output;
        std::ifstream trained(folder.Path() + "trained.traineddata");
        if (!c.trainedFrom) {
            EXPECT_EQ(sink->Result(), kTrainFellApart) << c.name;
            EXPECT_FALSE(trained.is_open()) << c.name;
            continue;
        }
        std::string from;
        std::getline(trained, from);
        EXPECT_EQ(from, c.trainedFrom) << c.name << "\n" << output;
    }
}

// After three quarters of the iterations, at most 800, lines train on at half
// the rate. lstmtraining would
// resume its own checkpoint at the stored rate, so the chain continues from a
// copy, which takes the new rate and counts from zero: the progress adds the
// 800 back.
TEST(LstmSlowerTail, GoesOnFromIteration800AtHalfTheRate) {
    SetToolTrace(false);
    ProgramFolder folder;
    folder.UseScript("lstmtraining", std::string(kStandInTrainingStart) + R"(at=0
if [ -e "${out}_checkpoint" ]; then read -r rate _ _ _ at < "${out}_checkpoint"
else case $from in *.resumed) read -r _ _ _ _ at < "$from" ;; esac; fi
echo "At iteration $max/$max/$max, Mean rms=1%, delta=1%, BCER train=3.5%, BWER train=9%"
echo "$rate from $at to $max" > "${out}_checkpoint"
)");
    const std::shared_ptr<RecordingSink> sink =
        RunJob(folder, 1, [](const ProgramFolder &, TrainJob &job) { job.iterations = 2000; });
    const std::string output = sink->Output();
    EXPECT_NE(
        output.find("From iteration 800 on, the training goes on at a learning rate of 0.001."),
        std::string::npos)
        << output;
    std::ifstream trained(folder.Path() + "trained.traineddata");
    std::string from;
    std::getline(trained, from);
    EXPECT_EQ(from, "0.001 from 800 to 1200") << output;
    const std::vector<int> progress = sink->Progress();
    EXPECT_NE(std::find(progress.begin(), progress.end(), 95), progress.end());
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
    EXPECT_FALSE(fs::exists(folder.Tmp() + "/model_checkpoint.resumed"));
    // Composed lines come out the same in every run: one run trains them.
    EXPECT_EQ(output.find("side by side"), std::string::npos) << output;
}

// The glyph page alone trains at its own rate and is never retried: after
// few iterations its error is high without the training having fallen apart.
TEST(LstmGlyphPage, TrainsAtItsRateAndKeepsAHighError) {
    SetToolTrace(false);
    ProgramFolder folder;
    folder.UseScript("lstmtraining", std::string(kStandInTrainingStart) + R"(
echo "At iteration $max/$max/$max, Mean rms=1%, delta=1%, BCER train=99.5%, BWER train=99%"
echo "checkpoint $rate to $max" > "${out}_checkpoint"
)");
    const std::shared_ptr<RecordingSink> sink =
        RunJob(folder, 1, [](const ProgramFolder &, TrainJob &job) {
            job.iterations = 800;
            job.lines.keptRows = job.lines.splicedLines = job.lines.composedLines = false;
        });
    const std::string output = sink->Output();
    EXPECT_EQ(output.find("learning rate of"), std::string::npos) << output;
    EXPECT_EQ(output.find("fell apart"), std::string::npos) << output;
    std::ifstream trained(folder.Path() + "trained.traineddata");
    std::string from;
    std::getline(trained, from);
    EXPECT_EQ(from, "checkpoint 0.0005 to 800") << output;
}

// The configuration of a trained file, or "(unreadable)".
std::string ConfigOf(const std::string &path) {
    std::vector<uint8_t> bytes;
    TraineddataFile file;
    if (!ReadBinaryFile(path, bytes) || !ParseTraineddata(bytes, file)) return "(unreadable)";
    const auto &config = file.components[kTessdataLangConfig];
    return std::string(config.begin(), config.end());
}

// A kept row: the line drawn dark on light.
qm::trainer::KeptRow KeptRowOf(const std::string &text, const RenderFont &font) {
    const cv::Mat mask = RenderLine(text, font);
    qm::trainer::KeptRow row;
    row.text = text;
    row.picture.width = mask.cols;
    row.picture.height = mask.rows;
    for (int y = 0; y < mask.rows; ++y)
        for (int x = 0; x < mask.cols; ++x)
            row.picture.bytes.push_back(
                static_cast<unsigned char>(255 - mask.at<unsigned char>(y, x)));
    return row;
}

// Characters the kept rows show are trained in lines spliced from the rows of
// their face; composed lines are left to the characters labelled outside any
// row.
TEST(LstmLines, SplicedPerFaceComposedForTheRest) {
    SetToolTrace(false);
    const RenderFont small = TwoFonts()[0];
    RenderFont large = small;
    large.scale *= 2;
    const struct {
        std::vector<RenderFont> rowFonts;
        const char *log;
    } cases[] = {
        // "K" in its two drawings makes the fewest composed lines (all 22
        // drawings would make 5).
        {{small}, "1 kept rows, 2 composed lines, 48 lines spliced from the rows' glyphs (1 face)"},
        {{small, large},
         "2 kept rows, 2 composed lines, 96 lines spliced from the rows' glyphs "
         "(2 faces)"},
    };
    for (const auto &c : cases) {
        ProgramFolder folder;
        const auto keepRows = [&c](const ProgramFolder &f, TrainJob &job) {
            job.samples = RenderSamples("ABCDEFGHIJK", TwoFonts());
            std::vector<qm::trainer::KeptRow> rows;
            for (const RenderFont &font : c.rowFonts) rows.push_back(KeptRowOf("ABCDEFGHIJ", font));
            job.rowsFolder = f.Path() + "library.rows";
            ASSERT_TRUE(qm::trainer::KeepRows(job.rowsFolder, rows));
        };
        const std::shared_ptr<RecordingSink> sink = RunJob(folder, 1, keepRows);
        const std::string output = sink->Output();
        EXPECT_NE(output.find(c.log), std::string::npos) << c.log << "\n" << output;
        EXPECT_EQ(sink->Result(), kTrainDone) << output;
        EXPECT_NE(output.find("The networks of 3 runs are averaged into the trained file."),
                  std::string::npos)
            << output;
    }
}

// Spliced lines train in three runs, each on its own lines; a run that falls
// apart is left out and the file is made of the others, and only when every
// run fell apart is nothing written.
TEST(LstmRuns, EachTrainsItsOwnLinesAndOneFallenApartIsLeftOut) {
    SetToolTrace(false);
    const struct {
        const char *name;
        const char *fallingApart;  // a pattern of the model outputs whose runs fall apart
        TrainResult result;
        std::vector<const char *> logs;
        const char *trainedFrom;  // null: no file
    } cases[] = {
        {"the first falls apart",
         "*/model",
         kTrainDone,
         {"Run 1 fell apart and is left out.", "could not be averaged", "run 2's is kept"},
         "model2 0.002"},
        {"a later one falls apart",
         "*/model3",
         kTrainDone,
         {"Run 3 fell apart and is left out.", "run 1's is kept"},
         "model 0.002"},
        {"one run is left",
         "*/model|*/model3",
         kTrainDone,
         {"Run 1 fell apart", "Run 3 fell apart",
          "Only run 2 gave a network; it is the trained file."},
         "model2 0.002"},
        {"every run falls apart",
         "*/model*",
         kTrainFellApart,
         {"fell apart at every learning rate tried"},
         nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ProgramFolder folder;
        // Each run names its lines in its own list; the checkpoint tells the run.
        folder.UseScript("lstmtraining", std::string(kStandInTrainingStart) + R"sh(list=
for a in "$@"; do case $a in --train_listfile=*) list=${a#--train_listfile=} ;; esac; done
error=3.5
case $out in )sh" + c.fallingApart + R"sh() error=99.7 ;; esac
basename "$(cat "$list")" >> "$(dirname "$out")/../lists"
echo "At iteration $max/$max/$max, Mean rms=1%, delta=1%, BCER train=$error%, BWER train=9%"
echo "$(basename "$out") $rate" > "${out}_checkpoint"
)sh");
        const auto keepRows = [](const ProgramFolder &f, TrainJob &job) {
            job.samples = RenderSamples("ABCDEFGHIJ", TwoFonts());
            job.iterations = 10;
            job.rowsFolder = f.Path() + "library.rows";
            ASSERT_TRUE(
                qm::trainer::KeepRows(job.rowsFolder, {KeptRowOf("ABCDEFGHIJ", TwoFonts()[0])}));
        };
        const auto window = std::make_shared<RecordingSink>();
        SetMainWindowSink(window);
        const std::shared_ptr<RecordingSink> sink = RunJob(folder, 1, keepRows);
        SetMainWindowSink(nullptr);
        const std::string output = sink->Output();
        EXPECT_EQ(sink->Result(), c.result) << output;
        EXPECT_NE(output.find("3 runs train side by side"), std::string::npos) << output;
        // The window is only ever shown the job's whole output so far, never
        // a run's own text.
        for (const std::string &shown : window->ToolOutputs())
            EXPECT_EQ(output.compare(0, shown.size(), shown), 0) << shown;
        for (const char *log : c.logs) EXPECT_NE(output.find(log), std::string::npos) << log;
        std::ifstream listed(folder.Path() + "lists");
        std::set<std::string> lines{std::istream_iterator<std::string>(listed), {}};
        EXPECT_EQ(lines, (std::set<std::string>{"lines.lstmf", "lines2.lstmf", "lines3.lstmf"}));
        std::ifstream trained(folder.Path() + "trained.traineddata");
        if (!c.trainedFrom) {
            EXPECT_FALSE(trained.is_open());
            continue;
        }
        std::string from;
        std::getline(trained, from);
        EXPECT_EQ(from, c.trainedFrom) << output;
    }
}

// Rows labelled under a binarisation of their own are learnt as it cut them;
// rows kept without one as before.
TEST(LstmLines, RowsKeptWithTheirBinarisationAreLearntSo) {
    SetToolTrace(false);
    for (const bool withBinarisation : {false, true}) {
        ProgramFolder folder;
        const auto keepRows = [withBinarisation](const ProgramFolder &f, TrainJob &job) {
            job.samples = RenderSamples("ABCDEFGHIJ", TwoFonts());
            qm::trainer::KeptRow row = KeptRowOf("ABCDEFGHIJ", TwoFonts()[0]);
            if (withBinarisation) {
                row.binarised = row.picture;
                for (unsigned char &b : row.binarised.bytes) b = b < 200 ? 0 : 255;
            }
            job.rowsFolder = f.Path() + "library.rows";
            ASSERT_TRUE(qm::trainer::KeepRows(job.rowsFolder, {row}));
        };
        const std::string output = RunJob(folder, 1, keepRows)->Output();
        EXPECT_EQ(output.find("1 of 1 kept rows are learnt binarised as they were when labelled") !=
                      std::string::npos,
                  withBinarisation)
            << output;
        EXPECT_NE(output.find("Lines for the training: 1 kept rows"), std::string::npos) << output;
    }
}

// A library labelled from a few screens keeps more rows than one column of
// line pictures can hold below Tesseract's 32767 pixels.
TEST(LstmLines, ManyRowsStillMakeATrainingFile) {
    SetToolTrace(false);
    ProgramFolder folder;
    const auto keepRows = [](const ProgramFolder &f, TrainJob &job) {
        job.samples = RenderSamples("ABCDEFGHIJ", TwoFonts());
        job.iterations = 1;
        const std::string letters = "ABCDEFGHIJ";
        std::vector<qm::trainer::KeptRow> rows;
        for (size_t i = 0; i < 60; ++i) {
            std::string text = letters.substr(i % 10) + letters.substr(0, i % 10);
            text.insert(2 + i / 10, " ");
            rows.push_back(KeptRowOf(text, TwoFonts()[0]));
        }
        job.rowsFolder = f.Path() + "library.rows";
        ASSERT_TRUE(qm::trainer::KeepRows(job.rowsFolder, rows));
    };
    const std::string output = RunJob(folder, 1, keepRows)->Output();
    EXPECT_NE(output.find("Lines for the training: 60 kept rows"), std::string::npos) << output;
    EXPECT_NE(output.find("1 iteration shows each of the"), std::string::npos) << output;
    EXPECT_EQ(output.find("made no training file"), std::string::npos) << output;
    EXPECT_EQ(output.find("too large"), std::string::npos) << output;
}

// "Only the library's characters" reaches the written file: its whitelist set
// and the base's word lists gone; without it the file keeps both as they were.
// A kept row's characters count too: a drawing typed as two look-alikes is no
// sample, yet the lines teach both. Every LSTM file asks for proportional
// words, so that Tesseract reads the last glyph of a monospace row.
TEST(LstmReadingSettings, ReachTheWrittenFile) {
    SetToolTrace(false);
    const struct {
        bool only;
        const char *row;  // kept with the library, or none
        const char *whitelist;
    } cases[] = {
        {false, nullptr, nullptr},
        {true, nullptr, "tessedit_char_whitelist A BC\n"},
        {true, "AB,D", "tessedit_char_whitelist , ABCD\n"},
    };
    for (const auto &c : cases) {
        const bool only = c.only;
        ProgramFolder folder;
        const auto choose = [&c](const ProgramFolder &f, TrainJob &job) {
            job.iterations = 1;
            job.libraryCharactersOnly = c.only;
            if (!c.row) return;
            job.rowsFolder = f.Path() + "library.rows";
            ASSERT_TRUE(qm::trainer::KeepRows(job.rowsFolder, {KeptRowOf(c.row, TwoFonts()[0])}));
        };
        const std::string output = RunJob(folder, 1, choose)->Output();
        std::vector<uint8_t> bytes;
        TraineddataFile file;
        ASSERT_TRUE(ReadBinaryFile(folder.Path() + "trained.traineddata", bytes)) << output;
        ASSERT_TRUE(ParseTraineddata(bytes, file));
        const std::string text = ConfigOf(folder.Path() + "trained.traineddata");
        EXPECT_NE(text.find("textord_force_make_prop_words 1\n"), std::string::npos) << text;
        if (c.whitelist)
            EXPECT_NE(text.find(c.whitelist), std::string::npos) << text;
        else
            EXPECT_EQ(text.find("tessedit_char_whitelist"), std::string::npos) << text;
        for (const int k :
             {kTessdataLstmPuncDawg, kTessdataLstmSystemDawg, kTessdataLstmNumberDawg})
            EXPECT_EQ(file.present[static_cast<size_t>(k)], !only) << only << " component " << k;
        EXPECT_TRUE(file.present[kTessdataLstm]) << only;
    }
}

// Scores each page by the layout settings the file's configuration asks for:
// {usual, larger rows, filled blobs kept, both, both with rows three times
// the usual size} per page.
class LayoutReader : public TrainedFileReader {
public:
    using Scores = std::array<double, 5>;
    explicit LayoutReader(std::map<std::string, Scores> scores) : m_scores(std::move(scores)) {}
    std::string ReadBack(const std::string &, int, const std::string &,
                         const ReadBackPage &) override {
        return "";
    }
    double Accuracy(const std::string &dictPath, int, const std::string &,
                    const ReadBackPage &page) override {
        ++calls;
        pages.insert(page.what);
        EXPECT_FALSE(page.rows.empty());
        EXPECT_EQ(page.mask.size(),
                  static_cast<size_t>(page.width) * static_cast<size_t>(page.height));
        const std::string config = ConfigOf(dictPath);
        const bool twice = config.find("textord_min_linesize 2\n") != std::string::npos;
        const bool thrice = config.find("textord_min_linesize 3\n") != std::string::npos;
        const bool filled = config.find("textord_noise_area_ratio 1.1\n") != std::string::npos;
        const size_t index = thrice ? 4 : (twice ? 1 : 0) + (filled ? 2 : 0);
        return m_scores.at(page.what)[index];
    }
    int calls = 0;
    std::set<std::string> pages;

private:
    std::map<std::string, Scores> m_scores;
};

// Pages of known text that read far worse than training promises point at
// Tesseract's page layout (a face whose glyphs fall apart in halves, or are
// drawn in separate bars): the file is read with each layout setting and
// both, on the kept rows, new lines spliced from them and the samples (below
// .9 suspect, the samples below .5), and keeps the one that reads a suspect
// page clearly better, no page worse, all pages best.
TEST(LstmLayout, ASettingOnlyWhenItReadsASuspectPageClearlyBetterAndNoPageWorse) {
    SetToolTrace(false);
    const LayoutReader::Scores good = {0.97, 0.97, 0.97, 0.97, 0.97};
    const struct {
        const char *what;
        LayoutReader::Scores kept, fresh, samples;
        int reads;
        const char *kept_settings;  // what the file's configuration ends up asking for
    } cases[] = {
        {"kept rows in halves", {0.20, 0.90, 0.20, 0.85, 0.80}, good, good, 15, "rows"},
        {"new lines in halves",
         {1.00, 1.00, 1.00, 1.00, 1.00},
         {0.22, 0.99, 0.22, 0.99, 0.99},
         good,
         15,
         "rows"},
        {"bars: samples read empty", good, good, {0.02, 0.02, 0.95, 0.99, 0.90}, 15, "both"},
        // Glyphs sorted by height make a page like no screen: only one lost nearly whole tells.
        {"samples read in part", good, good, {0.58, 1.00, 0.40, 1.00, 1.00}, 3, ""},
        {"larger bars in halves", {0.00, 0.00, 0.00, 0.00, 0.95}, good, good, 15, "thrice"},
        {"the better of two that mend", {0.20, 0.90, 0.99, 0.20, 0.20}, good, good, 15, "filled"},
        {"not the layout",
         {0.20, 0.25, 0.22, 0.24, 0.21},
         {0.50, 0.52, 0.51, 0.50, 0.50},
         good,
         15,
         ""},
        {"another page worse",
         {0.20, 0.90, 0.20, 0.20, 0.20},
         {0.99, 0.95, 0.99, 0.99, 0.99},
         good,
         15,
         ""},
        {"reads well as it is", {0.95, 1.00, 1.00, 1.00, 1.00}, good, good, 3, ""},
        {"the reader cannot load it", {-1, 0.90, 0.90, 0.90, 0.90}, good, good, 1, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        ProgramFolder folder;
        const auto reader =
            std::make_shared<LayoutReader>(std::map<std::string, LayoutReader::Scores>{
                {"Kept rows", c.kept}, {"New lines", c.fresh}, {"Samples", c.samples}});
        const auto choose = [&](const ProgramFolder &f, TrainJob &job) {
            job.iterations = 1;
            job.reader = reader;
            qm::trainer::KeptRow row = KeptRowOf("ABC DEF", TwoFonts()[0]);
            row.binarised = row.picture;  // what the read-back page is made of
            for (unsigned char &b : row.binarised.bytes) b = b < 200 ? 0 : 255;
            job.rowsFolder = f.Path() + "library.rows";
            ASSERT_TRUE(qm::trainer::KeepRows(job.rowsFolder, {row}));
        };
        const std::string output = RunJob(folder, 1, choose)->Output();
        EXPECT_EQ(reader->calls, c.reads) << output;
        if (c.reads > 1) {
            EXPECT_EQ(reader->pages, (std::set<std::string>{"Kept rows", "New lines", "Samples"}));
        }
        EXPECT_EQ(output.find("keeping the blobs that fill their box") != std::string::npos,
                  c.reads == 15)
            << output;
        const std::string text = ConfigOf(folder.Path() + "trained.traineddata");
        EXPECT_NE(text, "(unreadable)") << output;
        const std::string want = c.kept_settings;
        EXPECT_EQ(text.find("textord_min_linesize 2") != std::string::npos,
                  want == "rows" || want == "both")
            << text;
        EXPECT_EQ(text.find("textord_min_linesize 3") != std::string::npos, want == "thrice")
            << text;
        EXPECT_EQ(text.find("textord_noise_area_ratio 1.1") != std::string::npos,
                  want == "filled" || want == "both" || want == "thrice")
            << text;
        EXPECT_TRUE(folder.TmpEntries().empty());
    }
}

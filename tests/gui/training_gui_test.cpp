// A real training started from the trainer dialog: clicks on the buttons,
// the job's progress, log and done message arriving as queued events.
#include <gtest/gtest.h>
#include <wx/choice.h>
#include <wx/gauge.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

#include "quillmark/dialog_template.h"
#include "tests/gui/trainer_dialog_harness.h"
#include "tests/support/glyph_render.h"
#include "tests/support/program_folder.h"
#include "tests/support/temp_folder.h"
#include "trainer/sample_library.h"
#include "training/tool_runner.h"
#include "training/workspace_lock.h"

using namespace qm::trainer;
using namespace qm::training;
using namespace qm::quillmark;

namespace fs = std::filesystem;

namespace {

// What the dialog showed once the job had ended.
struct Seen {
    bool disabledWhileRunning = false;
    bool enabledAfter = false;
    int progress = -1;
    wxString log;
    std::vector<wxString> messages;
};

// Sets the sample file and the destination, puts text in the log, presses
// the start button and waits up to a minute for the done message.
Seen TrainFromTheDialog(const std::string &samples, const std::string &dict, int psm = 6) {
    Seen seen;
    RunModal<AnsweredDialog>(new AnsweredDialog(), [&](AnsweredDialog &dialog, GuiDriver &driver) {
        Choose(dialog, driver, IDC_SET_SAMPLE_FILE, fs::u8path(samples));
        driver.OnUi([&] {
            static_cast<wxChoice *>(dialog.Control(IDC_TRAIN_PSM))->SetSelection(psm);
            dialog.SetText(IDC_TRAIN_LOG, "old log");
            return 0;
        });
        Choose(dialog, driver, IDC_SET_DICT_PATH, fs::u8path(dict));
        driver.Click(dialog.Control(IDC_START_TRAINING));
        seen.disabledWhileRunning =
            driver.OnUi([&] { return !dialog.Control(IDC_START_TRAINING)->IsEnabled(); });
        for (int i = 0; i < 600 && dialog.Messages().empty(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        driver.Settle();
        driver.OnUi([&] {
            seen.enabledAfter = dialog.Control(IDC_START_TRAINING)->IsEnabled();
            seen.progress = static_cast<wxGauge *>(dialog.Control(IDC_TRAIN_PROGRESS))->GetValue();
            seen.log = dialog.Text(IDC_TRAIN_LOG);
            return 0;
        });
        seen.messages = dialog.Messages();
    });
    return seen;
}

std::string Contents(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

TEST(TrainingFromTheDialog, StartButtonRunsTheJobAndShowsItsEnd) {
    SetToolTrace(false);
    ProgramFolder folder;
    const std::string samples = folder.Path() + "samples.txt";
    ASSERT_TRUE(WriteSampleFile(samples, RenderSamples("ABCDEFGH", TwoFonts())));
    const std::string dict = folder.Path() + "font lib";

    const Seen seen = TrainFromTheDialog(samples, dict);

    EXPECT_TRUE(seen.disabledWhileRunning);
    EXPECT_TRUE(seen.enabledAfter);
    ASSERT_EQ(seen.messages.size(), 1u);
    EXPECT_EQ(seen.messages[0], wxString::FromUTF8("训练完成"));
    EXPECT_EQ(seen.progress, 100);
    // Emptied at the start, then one block per tool that wrote something.
    EXPECT_FALSE(seen.log.Contains("old log"));
    EXPECT_TRUE(seen.log.Contains("Generated training data")) << seen.log;
    EXPECT_TRUE(seen.log.Contains("Output tmp/tmp.traineddata created successfully")) << seen.log;
    EXPECT_GT(fs::file_size(dict + ".traineddata"), 1000u);
}

// LSTM training with the iterations typed into the window: lstmtraining (a
// stand-in that reports its error every 100 iterations) gets them and the log
// shows the error as it falls.
TEST(TrainingFromTheDialog, TypedIterationsReachLstmtrainingAndItsErrorTheLog) {
    SetToolTrace(false);
    ProgramFolder folder;
    folder.UseScript("lstmtraining", R"(out=; stop=0; prev=; n=0
for a in "$@"; do
    case $a in --model_output=*) out=${a#--model_output=} ;; --stop_training) stop=1 ;; esac
    [ "$prev" = --max_iterations ] && n=$a
    prev=$a
done
if [ $stop = 1 ]; then echo trained > "$out"; exit 0; fi
echo "max $n"
i=100
while [ $i -le $n ]; do
    echo "At iteration $i/$i/$i, Mean rms=1%, delta=1%, BCER train=$((40 - i / 10)).5%, BWER train=9%"
    i=$((i + 100))
done
echo checkpoint > "${out}_checkpoint"
)");
    const std::string samples = folder.Path() + "samples.txt";
    ASSERT_TRUE(WriteSampleFile(samples, RenderSamples("ABCD", TwoFonts())));
    const std::string dict = folder.Path() + "lines";
    wxString log;
    std::vector<wxString> messages;
    RunModal<AnsweredDialog>(new AnsweredDialog(), [&](AnsweredDialog &dialog, GuiDriver &driver) {
        Choose(dialog, driver, IDC_SET_SAMPLE_FILE, fs::u8path(samples));
        Choose(dialog, driver, IDC_SET_DICT_PATH, fs::u8path(dict));
        driver.OnUi([&] {
            static_cast<wxChoice *>(dialog.Control(IDC_TRAIN_KIND))->SetSelection(1);
            static_cast<wxChoice *>(dialog.Control(IDC_TRAIN_TEMPLATE))->SetSelection(0);
            return 0;
        });
        EXPECT_EQ(driver.OnUi([&] { return dialog.Text(IDC_TRAIN_ITERATIONS); }), "100");
        driver.Click(dialog.Control(IDC_TRAIN_ITERATIONS));
        driver.Key("ctrl+a");
        driver.Type("300");
        EXPECT_EQ(driver.Poll([&] { return dialog.Text(IDC_TRAIN_ITERATIONS); }, wxString("300")),
                  "300");
        driver.Click(dialog.Control(IDC_START_TRAINING));
        for (int i = 0; i < 600 && dialog.Messages().empty(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        driver.Settle();
        log = driver.OnUi([&] { return dialog.Text(IDC_TRAIN_LOG); });
        messages = dialog.Messages();
    });
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], wxString::FromUTF8("训练完成")) << log;
    EXPECT_TRUE(log.Contains("max 300")) << log;
    const size_t first = log.find("lstmtraining: iteration 100 of 300, training error 30.50%");
    const size_t last = log.find("lstmtraining: iteration 300 of 300, training error 10.50%");
    EXPECT_NE(first, wxString::npos) << log;
    EXPECT_NE(last, wxString::npos) << log;
    EXPECT_LT(first, last);
    EXPECT_EQ(Contents(dict + ".traineddata"), "trained\n");
}

// A first tool of the chain that crashes, floods or hangs: the dialog gets its
// start button back with the failure shown, a bounded log, an empty workspace
// and the trained file of an earlier job untouched.
class FailingToolFromTheDialog : public testing::Test {
protected:
    void SetUp() override {
        SetToolTrace(false);
        SetToolTimeLimitMs(3000);  // a hanging tool is ended after three seconds
    }
    void TearDown() override { SetToolTimeLimitMs(30u * 60u * 1000u); }
};

TEST_F(FailingToolFromTheDialog, GivesTheButtonBack) {
    const struct {
        const char *name;
        const char *script;
    } tools[] = {
        {"crashes", "echo about to crash\nkill -SEGV $$\n"},
        {"floods 40 MB", "head -c 40000000 /dev/zero | tr '\\0' 'x'\n"},
        {"hangs", "exec sleep 600\n"},
    };
    for (const auto &tool : tools) {
        SCOPED_TRACE(tool.name);
        ProgramFolder folder;
        folder.UseScript("tesseract", tool.script);
        const std::string samples = folder.Path() + "samples.txt";
        ASSERT_TRUE(WriteSampleFile(samples, RenderSamples("AB", TwoFonts())));
        const std::string dict = folder.Path() + "earlier";
        std::ofstream(dict + ".traineddata") << "earlier training";

        const Seen seen = TrainFromTheDialog(samples, dict);

        EXPECT_TRUE(seen.enabledAfter);
        ASSERT_EQ(seen.messages.size(), 1u);
        EXPECT_NE(seen.messages[0], wxString::FromUTF8("训练完成"));
        EXPECT_LT(seen.log.length(), 4 * (kToolOutputHead + kToolOutputTail));
        EXPECT_TRUE(folder.TmpEntries().empty());
        EXPECT_EQ(Contents(dict + ".traineddata"), "earlier training");
    }
}

// A training started while another job of the program folder (another
// window, quillmark-cli) holds the workspace says so, gives the button back
// and leaves that job's files and the earlier trained file alone.
TEST(TrainingFromTheDialog, SaysSoWhileAnotherTrainingHoldsTheWorkspace) {
    SetToolTrace(false);
    ProgramFolder folder;
    const std::string samples = folder.Path() + "samples.txt";
    ASSERT_TRUE(WriteSampleFile(samples, RenderSamples("AB", TwoFonts())));
    const std::string dict = folder.Path() + "earlier";
    std::ofstream(dict + ".traineddata") << "earlier training";
    std::ofstream(folder.Tmp() + "/tmp.lstmf") << "the other job's";
    const WorkspaceLock other;
    ASSERT_EQ(other.state(), WorkspaceLock::State::kHeld);

    const Seen seen = TrainFromTheDialog(samples, dict);

    EXPECT_TRUE(seen.enabledAfter);
    ASSERT_EQ(seen.messages.size(), 1u);
    EXPECT_TRUE(seen.messages[0].Contains("Another training is using the workspace"))
        << seen.messages[0];
    EXPECT_TRUE(fs::exists(folder.Tmp() + "/tmp.lstmf"));
    EXPECT_EQ(Contents(dict + ".traineddata"), "earlier training");
}

// Four faces labelled into one library make a page of two rows, which page
// segmentation mode 8 cannot take whole: the file is written, the done
// message counts the learnt samples and names the lost ones, and the log has
// a line for each of them and the figures of the read-back.
TEST(TrainingFromTheDialog, LostGlyphsAreCountedAndNamed) {
    SetToolTrace(false);
    ProgramFolder folder;
    const std::string samples = folder.Path() + "faces.txt";
    for (const char *screen : {"dseg14_hud", "unifont_terminal", "zenhei_ui", "serif_touching"}) {
        const std::string fixture = std::string(QM_GUIDED_FIXTURES) + "/" + screen;
        const std::string label = std::string("'") + QUILLMARK_CLI + "' label --image '" + fixture +
                                  ".png' --text '" + fixture + ".txt' --samples '" + samples +
                                  "' > /dev/null 2>&1";
        ASSERT_EQ(std::system(label.c_str()), 0) << screen;
    }
    // Without the places the label road gave them, the glyphs hang from the
    // tops of the page's rows, as in a library labelled glyph by glyph.
    SampleTable faces;
    ParseSampleFile(ReadFileBytes(samples), faces);
    WriteFileBytes(samples, SampleFileText(faces));
    const std::string dict = folder.Path() + "faces";

    const Seen seen = TrainFromTheDialog(samples, dict, 8);

    ASSERT_EQ(seen.messages.size(), 1u);
    EXPECT_TRUE(seen.messages[0].Matches("* of * samples learnt; not learnt: \"*\"*"))
        << seen.messages[0];
    EXPECT_TRUE(seen.log.Contains("Not learnt: \"")) << seen.log;
    EXPECT_TRUE(seen.log.Contains("Samples read back with the trained file: ")) << seen.log;
    EXPECT_TRUE(seen.log.Contains(seen.messages[0])) << seen.log;
    EXPECT_GT(fs::file_size(dict + ".traineddata"), 1000u);
}

// A sample file the dialog cannot take whole says why in the log.
TEST(TrainingFromTheDialog, SampleFileFaultsAreWrittenToTheLog) {
    ProgramFolder folder;
    const struct {
        const char *name;
        const char *contents;
        const char *says;
    } files[] = {
        {"broken.txt", "[{\"desc\": ", " is not JSON, no sample read: "},
        {"swapped.txt", "[{\"name\": \"01$1$0.0.1$1\", \"desc\": \"a\"}]", "look swapped"},
    };
    for (const auto &file : files) {
        const std::string path = folder.Path() + file.name;
        std::ofstream(path, std::ios::binary) << file.contents;
        wxString log;
        RunModal<AnsweredDialog>(new AnsweredDialog(),
                                 [&](AnsweredDialog &dialog, GuiDriver &driver) {
                                     Choose(dialog, driver, IDC_SET_SAMPLE_FILE, fs::u8path(path));
                                     log = driver.OnUi([&] { return dialog.Text(IDC_TRAIN_LOG); });
                                 });
        EXPECT_TRUE(log.Contains(wxString::FromUTF8("sample file " + path))) << log;
        EXPECT_TRUE(log.Contains(file.says)) << log;
    }
}

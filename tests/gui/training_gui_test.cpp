// A real training started from the trainer dialog: clicks on the buttons,
// the job's progress, log and done message arriving as queued events.
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/choice.h>
#include <wx/gauge.h>
#include <wx/init.h>
#include <wx/textctrl.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <mutex>
#include <thread>

#include "dialog_template.h"
#include "glyph_render.h"
#include "main_dialog.h"
#include "program_folder.h"
#include "sample_library.h"
#include "tool_runner.h"

namespace fs = std::filesystem;

namespace {

// The dialog with its file dialogs and message boxes answered by the test.
class TestDialog : public CquillmarkDlg {
public:
    wxString AskOpenPath(const wxString &, bool) override { return nextPath; }
    wxString AskSavePath(const wxString &) override { return nextPath; }
    void ShowMessage(const wxString &text) override {
        std::lock_guard<std::mutex> lock(m_lock);
        m_messages.push_back(text);
    }
    std::vector<wxString> Messages() {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_messages;
    }
    wxString nextPath;

private:
    std::mutex m_lock;
    std::vector<wxString> m_messages;
};

// Runs f on the user-interface thread and waits for its result.
template <typename F>
auto OnUi(wxWindow *window, F f) -> decltype(f()) {
    auto task = std::make_shared<std::packaged_task<decltype(f())()>>(std::move(f));
    auto result = task->get_future();
    window->GetEventHandler()->CallAfter([task] { (*task)(); });
    return result.get();
}

// A real click in the middle of a control.
void Click(wxWindow *dialog, int id) {
    const wxRect r = OnUi(dialog, [dialog, id] { return dialog->FindWindow(id)->GetScreenRect(); });
    const std::string command = "xdotool mousemove --sync " + std::to_string(r.x + r.width / 2) +
                                " " + std::to_string(r.y + r.height / 2) + " click 1";
    ASSERT_EQ(std::system(command.c_str()), 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
}

}  // namespace

TEST(TrainingFromTheDialog, StartButtonRunsTheJobAndShowsItsEnd) {
    SetToolTrace(false);
    ProgramFolder folder;
    const std::string samples = folder.Path() + "samples.txt";
    ASSERT_TRUE(WriteSampleFile(samples, RenderSamples("ABCDEFGH", TwoFonts())));
    const std::string dict = folder.Path() + "font lib";

    auto *dialog = new TestDialog();
    struct Seen {
        bool disabledWhileRunning = false;
        bool enabledAfter = false;
        int progress = -1;
        wxString log;
        std::vector<wxString> messages;
    } seen;
    std::thread driver([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        OnUi(dialog, [&] {
            dialog->nextPath = wxString::FromUTF8(samples.c_str());
            return 0;
        });
        Click(dialog, IDC_SET_SAMPLE_FILE);
        OnUi(dialog, [&] {
            dialog->nextPath = wxString::FromUTF8(dict.c_str());
            static_cast<wxChoice *>(dialog->FindWindow(IDC_TRAIN_PSM))->SetSelection(6);
            static_cast<wxTextCtrl *>(dialog->FindWindow(IDC_TRAIN_LOG))->ChangeValue("old log");
            return 0;
        });
        Click(dialog, IDC_SET_DICT_PATH);
        Click(dialog, IDC_START_TRAINING);
        seen.disabledWhileRunning =
            OnUi(dialog, [&] { return !dialog->FindWindow(IDC_START_TRAINING)->IsEnabled(); });
        for (int i = 0; i < 600 && dialog->Messages().empty(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        OnUi(dialog, [&] {
            seen.enabledAfter = dialog->FindWindow(IDC_START_TRAINING)->IsEnabled();
            seen.progress =
                static_cast<wxGauge *>(dialog->FindWindow(IDC_TRAIN_PROGRESS))->GetValue();
            seen.log = static_cast<wxTextCtrl *>(dialog->FindWindow(IDC_TRAIN_LOG))->GetValue();
            seen.messages = dialog->Messages();
            dialog->EndModal(0);
            return 0;
        });
    });
    dialog->ShowModal();
    driver.join();
    dialog->Destroy();
    wxTheApp->ProcessPendingEvents();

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

int main(int argc, char **argv) {
    testing::InitGoogleTest(&argc, argv);
    wxApp::SetInstance(new wxApp());
    if (!wxEntryStart(argc, argv) || !wxTheApp->CallOnInit()) return 1;
    const int result = RUN_ALL_TESTS();
    wxTheApp->OnExit();
    wxEntryCleanup();
    return result;
}

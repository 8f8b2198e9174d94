// The test area of the trainer's dialog in a real window: real clicks on the
// buttons, the real engine and worker thread.
#include <gtest/gtest.h>
#include <unistd.h>
#include <wx/app.h>
#include <wx/dcmemory.h>
#include <wx/image.h>
#include <wx/init.h>
#include <wx/textctrl.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "app_paths.h"
#include "compact_look.h"
#include "config_file.h"
#include "dialog_template.h"
#include "main_dialog.h"

namespace fs = std::filesystem;

namespace {

// The dialog with its file dialogs and message boxes answered by the test.
class TestDialog : public CquillmarkDlg {
public:
    wxString nextPath;
    std::vector<wxString> messages;

    wxString AskOpenPath(const wxString &, bool) override { return nextPath; }
    wxString AskSavePath(const wxString &) override { return nextPath; }
    void ShowMessage(const wxString &text) override { messages.push_back(text); }

    wxString Text(int id) const { return static_cast<wxTextCtrl *>(Control(id))->GetValue(); }
    void SetText(int id, const wxString &text) {
        static_cast<wxTextCtrl *>(Control(id))->ChangeValue(text);
    }
};

// Runs f on the user-interface thread and returns its result.
template <typename F>
auto OnUi(wxWindow *window, F f) -> decltype(f()) {
    using R = decltype(f());
    auto task = std::make_shared<std::packaged_task<R()>>(std::move(f));
    std::future<R> result = task->get_future();
    window->GetEventHandler()->CallAfter([task] { (*task)(); });
    return result.get();
}

void Pause(int milliseconds) {
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

// A real click in the middle of a control.
void Click(wxWindow *control) {
    const wxPoint p = OnUi(control, [control] {
        const wxRect r = control->GetScreenRect();
        return wxPoint(r.x + r.width / 2, r.y + r.height / 2);
    });
    // From elsewhere: --sync waits for a movement, which never comes when the
    // pointer already is on the spot.
    const std::string command = "xdotool mousemove 0 0 mousemove --sync " + std::to_string(p.x) +
                                " " + std::to_string(p.y) + " click 1 >/dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0);
    Pause(250);
    OnUi(control, [] { return 0; });
}

// Light text on dark ground, so the default method (Otsu) keeps the glyphs white.
wxImage TextPicture() {
    wxImage image(400, 80, true);
    wxBitmap bitmap(image);
    {
        wxMemoryDC dc(bitmap);
        dc.SetBackground(*wxBLACK_BRUSH);
        dc.Clear();
        dc.SetTextForeground(*wxWHITE);
        dc.SetFont(wxFontInfo(28).Family(wxFONTFAMILY_SWISS).Bold());
        dc.DrawText("OPEN 42", 20, 15);
    }
    return bitmap.ConvertToImage();
}

class TestArea : public ::testing::Test {
protected:
    void SetUp() override {
        folder = fs::temp_directory_path() /
                 ("qm_test_area_" + std::to_string(::getpid()) + "_" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder);
        fs::create_directories(folder);
        InitEnvironmentFor(folder.wstring());
        {
            std::lock_guard<std::mutex> lock(g_configLock);
            g_configTable.clear();
        }
        picture = folder / "picture.png";
        TextPicture().SaveFile(picture.string(), wxBITMAP_TYPE_PNG);
        dict = folder / "fonts" / "dict.traineddata";
        fs::create_directories(dict.parent_path());
        fs::copy_file(fs::path(QM_TEST_TESSDATA) / "eng.traineddata", dict);
    }
    void TearDown() override { fs::remove_all(folder); }

    // Shows the dialog modally and runs body on a second thread meanwhile.
    void Run(const std::function<void(TestDialog &)> &body) {
        auto *dialog = new TestDialog();
        std::thread thread([&] {
            Pause(500);
            body(*dialog);
            OnUi(dialog, [dialog] {
                dialog->EndModal(0);
                return 0;
            });
        });
        dialog->ShowModal();
        thread.join();
        dialog->Destroy();
        wxTheApp->ProcessPendingEvents();
    }

    static void Choose(TestDialog &dialog, int button, const fs::path &path) {
        OnUi(&dialog, [&] {
            dialog.nextPath = path.string();
            return 0;
        });
        Click(dialog.Control(button));
    }

    // Waits until the test button is enabled again; false after 30 s.
    static bool WaitForResult(TestDialog &dialog) {
        for (int i = 0; i < 300; ++i) {
            if (OnUi(&dialog, [&] { return dialog.Control(IDC_START_TEST)->IsEnabled(); }))
                return true;
            Pause(100);
        }
        return false;
    }

    fs::path folder, picture, dict;
};

}  // namespace

TEST_F(TestArea, RecognisesTheWholeViewAndWritesTheSnippet) {
    Run([&](TestDialog &dialog) {
        Choose(dialog, IDC_OPEN_PICTURE, picture);
        Choose(dialog, IDC_SET_DICT_PATH, dict);
        Click(dialog.Control(IDC_START_TEST));
        ASSERT_TRUE(WaitForResult(dialog));
        EXPECT_TRUE(dialog.messages.empty());
        const std::string text =
            OnUi(&dialog, [&] { return dialog.Text(IDC_TEST_RESULT); }).ToStdString();
        EXPECT_NE(text.find("OPEN 42"), std::string::npos) << text;
        // Fresh settings: PSM 6, OEM_DEFAULT, ocrTextEx, THRESH_OTSU, 150, 255, no range.
        EXPECT_EQ(OnUi(&dialog, [&] { return dialog.Text(IDC_SNIPPET); }).ToStdString(),
                  "local handle = createOcr(\"dict\",6,3)\r\nif handle ~= 0 then\r\n\tlocal text = "
                  "ocrTextEx(handle,0,0,0,0,6,150,255)\r\n\tif text ~= nil then\r\n\t\t"
                  "print(\"ret=>\"..text)\r\n\tend\r\n\treleaseOcr(handle)\r\nend\r\n");
        EXPECT_TRUE(fs::is_empty(folder / "tessdata"));
    });
}

TEST_F(TestArea, NullResultKeepsTheFormerTextAndEnablesTheButton) {
    Run([&](TestDialog &dialog) {
        Choose(dialog, IDC_OPEN_PICTURE, picture);
        Choose(dialog, IDC_SET_DICT_PATH, folder / "fonts" / "missing.traineddata");
        OnUi(&dialog, [&] {
            dialog.SetText(IDC_TEST_RESULT, "former");
            return 0;
        });
        Click(dialog.Control(IDC_START_TEST));
        ASSERT_TRUE(WaitForResult(dialog));
        EXPECT_EQ(OnUi(&dialog, [&] { return dialog.Text(IDC_TEST_RESULT); }), "former");
        EXPECT_NE(OnUi(&dialog, [&] { return dialog.Text(IDC_SNIPPET); }).Find("\"missing\""),
                  wxNOT_FOUND);
    });
}

TEST_F(TestArea, RefusedStartsShowTheirMessageAndLeaveTheSnippetAlone) {
    Run([&](TestDialog &dialog) {
        Click(dialog.Control(IDC_START_TEST));
        Choose(dialog, IDC_SET_DICT_PATH, dict);
        Click(dialog.Control(IDC_START_TEST));
        ASSERT_EQ(dialog.messages.size(), 2u);
        EXPECT_EQ(dialog.messages[0], wxString::FromUTF8("没有设置字库"));
        EXPECT_EQ(dialog.messages[1], wxString::FromUTF8("请先截图"));
        EXPECT_TRUE(OnUi(&dialog, [&] { return dialog.Control(IDC_START_TEST)->IsEnabled(); }));
        EXPECT_EQ(OnUi(&dialog, [&] { return dialog.Text(IDC_SNIPPET); }), "");
    });
}

TEST_F(TestArea, ClosingDuringATestDropsTheResult) {
    Run([&](TestDialog &dialog) {
        Choose(dialog, IDC_OPEN_PICTURE, picture);
        Choose(dialog, IDC_SET_DICT_PATH, dict);
        Click(dialog.Control(IDC_START_TEST));
    });
    // The worker finishes after the dialog has gone, without reaching it.
    Pause(3000);
    wxTheApp->ProcessPendingEvents();
    EXPECT_TRUE(fs::is_empty(folder / "tessdata"));
}

int main(int argc, char **argv) {
    ::testing::InitGoogleTest(&argc, argv);
    wxApp::SetInstance(new wxApp());
    if (!wxEntryStart(argc, argv) || !wxTheApp->CallOnInit()) return 1;
    wxInitAllImageHandlers();
    ApplyCompactLook();
    const int result = RUN_ALL_TESTS();
    wxTheApp->OnExit();
    wxEntryCleanup();
    return result;
}

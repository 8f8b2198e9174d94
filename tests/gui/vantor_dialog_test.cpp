// vantor's dialog in a real X server, driven by real input events (XTest through
// wxUIActionSimulator). Run under xvfb-run.
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/slider.h>
#include <wx/statbmp.h>
#include <wx/textctrl.h>
#include <wx/timer.h>
#include <wx/uiaction.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "imaging/rgb_image.h"
#include "imaging/screen_grab.h"
#include "imaging/ui/snap_clip_wnd.h"
#include "imaging/ui/wx_text.h"
#include "vantor/ocr_args.h"
#include "vantor/ocr_lines.h"
#include "vantor/recognition_run.h"
#include "vantor/ui/capture_view.h"
#include "vantor/ui/tester_dialog.h"
#include "vantor/ui/tester_ids.h"

using namespace qm::imaging;
using namespace qm::vantor;

namespace fs = std::filesystem;

namespace {

// Lets the event loop run until done() holds or the time is up.
bool PumpUntil(const std::function<bool()> &done, int milliseconds = 5000) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    while (std::chrono::steady_clock::now() < end) {
        wxTheApp->Yield(true);
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    wxTheApp->Yield(true);
    return done();
}

void Pump(int milliseconds) {
    PumpUntil([] { return false; }, milliseconds);
}

std::string Utf8(const wxString &text) {
    return text.ToStdString(wxConvUTF8);
}

// Only the box of a check box (right of its text) takes clicks; its middle lies about this
// far from the control's right end.
constexpr int kBoxFromRight = 12;

class VantorDialog : public ::testing::Test {
protected:
    void SetUp() override {
        // A folder per test: the engine keeps the models of a folder it has loaded once.
        m_folder = fs::path(::testing::TempDir()) /
                   ("vantor_" +
                    std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(m_folder);
        fs::create_directories(m_folder);
        fs::create_directory_symlink(VANTOR_TEST_MODES, m_folder / "modes");
    }
    void TearDown() override {
        CloseDialog();
        fs::remove_all(m_folder);
    }

    TesterPaths Paths() const { return TesterPathsFor(m_folder.string()); }

    CvantorDlg *Open() {
        CloseDialog();
        m_dialog = new CvantorDlg(Paths());
        m_dialog->SetMessageSink([this](const std::string &text) { m_messages.push_back(text); });
        m_dialog->Show();
        PumpUntil([this] { return m_dialog->IsShownOnScreen(); });
        Pump(200);
        return m_dialog;
    }
    void CloseDialog() {
        if (m_dialog != nullptr) {
            m_dialog->Destroy();
            m_dialog = nullptr;
            Pump(100);
        }
    }

    template <typename T>
    T *Control(int id) const {
        return dynamic_cast<T *>(m_dialog->FindWindow(id));
    }
    std::string Mirror(int id) const { return Utf8(Control<wxTextCtrl>(id)->GetValue()); }

    // A real click on a control, in its middle or at the given distance from its right end.
    void Click(wxWindow *window, int fromRight = -1) {
        const wxRect rect = window->GetScreenRect();
        m_input.MouseMove(fromRight < 0 ? rect.x + rect.width / 2 : rect.GetRight() - fromRight,
                          rect.y + rect.height / 2);
        Pump(50);
        m_input.MouseClick();
        Pump(150);
    }
    void ClickButton(int id) { Click(m_dialog->FindWindow(id)); }
    void Key(int key) {
        m_input.Char(key);
        Pump(150);
    }

    // Starts a capture and finishes it with a double-click: the whole screen is taken.
    // The capture window runs modally, so what the user does in it happens inside
    // its loop: a timer watches for the window and acts there, after trigger opened it.
    bool ActInCapture(const std::function<void()> &trigger,
                      const std::function<void(wxWindow *)> &act) {
        wxTimer watch;
        bool acted = false;
        watch.Bind(wxEVT_TIMER, [&](wxTimerEvent &) {
            if (acted) return;
            for (wxWindow *window : wxTopLevelWindows) {
                if (dynamic_cast<CSnapCipWnd *>(window) == nullptr || !window->IsShown()) continue;
                acted = true;
                watch.Stop();
                act(window);
                return;
            }
        });
        watch.Start(100);
        trigger();
        PumpUntil([&] { return acted; });
        watch.Stop();
        Pump(100);
        return acted;
    }

    void CaptureWholeScreen() {
        const bool captured = ActInCapture([this] { ClickButton(IDC_CAPTURE); },
                                           [this](wxWindow *) {
                                               Pump(300);
                                               m_input.MouseMove(640, 600);
                                               Pump(100);
                                               m_input.MouseDblClick();
                                               Pump(100);
                                           });
        ASSERT_TRUE(captured);
    }

    // Waits until a run has handed back its result.
    bool RunFinished() {
        return PumpUntil([this] { return Control<wxButton>(IDC_RECOGNIZE)->IsEnabled(); }, 30000);
    }

    fs::path m_folder;
    CvantorDlg *m_dialog = nullptr;
    std::vector<std::string> m_messages;
    wxUIActionSimulator m_input;
};

TEST_F(VantorDialog, StartsWithTheDefaultsWithoutAFile) {
    Open();
    EXPECT_EQ(Mirror(IDC_MAX_SIDE_LEN_VALUE), "0");
    EXPECT_EQ(Mirror(IDC_PADDING_VALUE), "50");
    EXPECT_EQ(Mirror(IDC_BOX_SCORE_VALUE), "0.6");
    EXPECT_EQ(Mirror(IDC_BOX_THRESH_VALUE), "0.3");
    EXPECT_EQ(Mirror(IDC_CLIP_RATIO_VALUE), "2.0");
    EXPECT_TRUE(Control<wxCheckBox>(IDC_ANGLE_VOTE)->GetValue());
    EXPECT_TRUE(Control<wxCheckBox>(IDC_DIRECTION_DETECT)->GetValue());
    EXPECT_EQ(Control<wxSlider>(IDC_CLIP_RATIO)->GetMax(), 30);
}

TEST_F(VantorDialog, RunAndSnippetWithoutTheirPrerequisitesOnlyTellTheUser) {
    Open();
    ClickButton(IDC_SNIPPET);
    ClickButton(IDC_RECOGNIZE);
    EXPECT_EQ(m_messages, (std::vector<std::string>{"请先测试一次", "请先截图然后再测试"}));
    EXPECT_TRUE(Control<wxTextCtrl>(IDC_SNIPPET_TEXT)->GetValue().empty());
    EXPECT_TRUE(Control<wxButton>(IDC_RECOGNIZE)->IsEnabled());
    EXPECT_EQ(m_dialog->LastRun(), nullptr);
}

TEST_F(VantorDialog, KeysOnASliderMoveItAndRewriteTheMirrors) {
    Open();
    Click(Control<wxSlider>(IDC_MAX_SIDE_LEN));
    const int position = Control<wxSlider>(IDC_MAX_SIDE_LEN)->GetValue();
    ASSERT_GT(position, 0);
    const wxSize client = m_dialog->GetClientSize();
    EXPECT_EQ(Mirror(IDC_MAX_SIDE_LEN_VALUE),
              std::to_string(MaxSideLenValue(client.x, client.y, position)));

    Click(Control<wxSlider>(IDC_CLIP_RATIO));
    Key(WXK_HOME);
    EXPECT_EQ(Control<wxSlider>(IDC_CLIP_RATIO)->GetValue(), 0);
    EXPECT_EQ(Mirror(IDC_CLIP_RATIO_VALUE), "0.0");
    Key(WXK_RIGHT);
    EXPECT_EQ(Mirror(IDC_CLIP_RATIO_VALUE), "0.1");
}

TEST_F(VantorDialog, SavedParametersComeBackInTheNextDialog) {
    Open();
    Click(Control<wxSlider>(IDC_PADDING));
    Key(WXK_END);
    Click(Control<wxCheckBox>(IDC_ANGLE_VOTE), kBoxFromRight);
    ASSERT_FALSE(Control<wxCheckBox>(IDC_ANGLE_VOTE)->GetValue());
    ClickButton(IDC_SAVE_ARGS);
    const fs::path file = m_folder / "ocrargs";
    ASSERT_EQ(fs::file_size(file), 40u);
    std::ifstream in(file, std::ios::binary);
    const std::vector<unsigned char> bytes(std::istreambuf_iterator<char>(in), {});
    EXPECT_EQ(bytes[4], 100);  // padding position
    EXPECT_EQ(bytes[20], 0);   // anglevote cleared
    EXPECT_EQ(bytes[21], 1);

    Open();
    EXPECT_EQ(Control<wxSlider>(IDC_PADDING)->GetValue(), 100);
    EXPECT_EQ(Mirror(IDC_PADDING_VALUE), "100");
    EXPECT_FALSE(Control<wxCheckBox>(IDC_ANGLE_VOTE)->GetValue());
    EXPECT_TRUE(Control<wxCheckBox>(IDC_DIRECTION_DETECT)->GetValue());
}

TEST_F(VantorDialog, EnterStartsACapture) {
    Open();
    Click(Control<wxTextCtrl>(IDC_RESULT));
    const bool captureShown =
        ActInCapture([this] { Key(WXK_RETURN); },
                     [this](wxWindow *) {
                         Pump(200);
                         m_input.MouseClick(wxMOUSE_BTN_RIGHT);  // cancels the capture
                         Pump(100);
                     });
    EXPECT_TRUE(captureShown);
    Pump(200);
    EXPECT_FALSE(m_dialog->View()->Pixels());
}

// A window with known text at the top left of the screen, where the view's part of a
// whole-screen capture comes from.
wxFrame *ShowTextWindow() {
    wxBitmap picture(420, 120);
    {
        wxMemoryDC dc(picture);
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
        dc.SetTextForeground(*wxBLACK);
        dc.SetFont(wxFontInfo(20).Family(wxFONTFAMILY_SWISS));
        dc.DrawText(wxString::FromUTF8("Hello vantor"), 20, 20);
        dc.DrawText(wxString::FromUTF8("识别测试"), 20, 70);
    }
    auto *frame =
        new wxFrame(nullptr, wxID_ANY, "text", wxPoint(0, 0), wxSize(420, 120), wxBORDER_NONE);
    new wxStaticBitmap(frame, wxID_ANY, picture, wxPoint(0, 0));
    frame->Show();
    PumpUntil([frame] { return frame->IsShownOnScreen(); });
    Pump(300);
    return frame;
}

TEST_F(VantorDialog, CaptureRecognizeAndWriteTheScriptLine) {
    wxFrame *text = ShowTextWindow();
    Open();
    m_dialog->Move(500, 300);  // clear of the text window
    Pump(200);
    CaptureWholeScreen();
    const PixelBuffer pixels = m_dialog->View()->Pixels();
    ASSERT_TRUE(pixels);
    const wxSize viewSize = m_dialog->View()->GetClientSize();
    EXPECT_EQ(m_dialog->View()->PixelWidth(), viewSize.x);
    EXPECT_EQ(pixels->size(), static_cast<size_t>(viewSize.x) * viewSize.y * 4);

    ClickButton(IDC_RECOGNIZE);
    ASSERT_NE(m_dialog->LastRun(), nullptr);
    ASSERT_TRUE(RunFinished());
    const std::string result = Utf8(Control<wxTextCtrl>(IDC_RESULT)->GetValue());
    EXPECT_NE(result.find("\"text\":\"Hello vantor\""), std::string::npos) << result;
    EXPECT_NE(result.find("\"text\":\"识别测试\""), std::string::npos) << result;

    // The line repeats the run, not the sliders moved since.
    const std::string runMaxSide = Mirror(IDC_MAX_SIDE_LEN_VALUE);
    Click(Control<wxSlider>(IDC_BOX_SCORE));
    Click(Control<wxCheckBox>(IDC_DIRECTION_DETECT), kBoxFromRight);
    ClickButton(IDC_SNIPPET);
    EXPECT_EQ(Utf8(Control<wxTextCtrl>(IDC_SNIPPET_TEXT)->GetValue()),
              "vantor(0,0,0,0,50," + runMaxSide + ",0.60,0.30,2.00,true,true)");
    text->Destroy();
}

TEST_F(VantorDialog, TheRunsBoxesAreDrawnOverTheCaptureAndTellTheirText) {
    wxFrame *text = ShowTextWindow();
    Open();
    m_dialog->Move(500, 300);
    Pump(200);
    CaptureWholeScreen();
    ClickButton(IDC_RECOGNIZE);
    ASSERT_TRUE(RunFinished());
    CCaptureView *view = m_dialog->View();
    ASSERT_FALSE(view->Lines().empty());
    const OcrLine line = view->Lines().front();
    EXPECT_EQ(Utf8(m_dialog->GetTitle()).rfind("神经OCR测试工具 — ", 0), 0u)
        << Utf8(m_dialog->GetTitle());
    Pump(300);

    // The screen shows the outline in the box's colour along its top edge.
    RgbImage screen;
    ASSERT_TRUE(GrabScreen(screen));
    const wxPoint origin = view->ClientToScreen(wxPoint(0, 0));
    const OutlineColour colour = ScoreColour(line.score);
    const auto outlined = [&](double x, double y) {
        for (int dy = -2; dy <= 2; ++dy) {
            for (int dx = -2; dx <= 2; ++dx) {
                const int sx = origin.x + static_cast<int>(std::lround(x)) + dx;
                const int sy = origin.y + static_cast<int>(std::lround(y)) + dy;
                if (sx < 0 || sy < 0 || sx >= screen.width || sy >= screen.height) continue;
                const unsigned char *p =
                    &screen.rgb[(static_cast<size_t>(sy) * screen.width + sx) * 3];
                if (std::abs(p[0] - colour.red) < 24 && std::abs(p[1] - colour.green) < 24 &&
                    std::abs(p[2] - colour.blue) < 24)
                    return true;
            }
        }
        return false;
    };
    const auto &c = line.corners;
    EXPECT_TRUE(outlined((c[0][0] + c[1][0]) / 2, (c[0][1] + c[1][1]) / 2)) << "top edge";
    EXPECT_TRUE(outlined((c[2][0] + c[3][0]) / 2, (c[2][1] + c[3][1]) / 2)) << "bottom edge";

    // Resting the pointer inside the box names its text and score.
    const double middleX = (c[0][0] + c[1][0] + c[2][0] + c[3][0]) / 4;
    const double middleY = (c[0][1] + c[1][1] + c[2][1] + c[3][1]) / 4;
    m_input.MouseMove(origin.x + static_cast<int>(middleX), origin.y + static_cast<int>(middleY));
    ASSERT_TRUE(PumpUntil([view] { return view->HoveredLine() == 0; }));
    EXPECT_EQ(view->GetToolTipText(), Wide(LineTip(line)));
    m_input.MouseMove(origin.x + view->GetClientSize().x - 2,
                      origin.y + view->GetClientSize().y - 2);
    EXPECT_TRUE(PumpUntil([view] { return view->HoveredLine() == -1; }));
    text->Destroy();
}

TEST_F(VantorDialog, ANullResultKeepsThePreviousTextAndEnablesTheButton) {
    fs::remove(m_folder / "modes");  // the engine finds no models and answers NULL
    wxFrame *text = ShowTextWindow();
    Open();
    m_dialog->Move(500, 300);
    Pump(200);
    Control<wxTextCtrl>(IDC_RESULT)->SetValue("earlier text");
    CaptureWholeScreen();
    ClickButton(IDC_RECOGNIZE);
    ASSERT_TRUE(RunFinished());
    EXPECT_EQ(Utf8(Control<wxTextCtrl>(IDC_RESULT)->GetValue()), "earlier text");
    ClickButton(IDC_SNIPPET);
    EXPECT_EQ(Utf8(Control<wxTextCtrl>(IDC_SNIPPET_TEXT)->GetValue()).rfind("vantor(0,0,0,0,", 0),
              0u);
    text->Destroy();
}

TEST_F(VantorDialog, ClosingDuringARunIsSafe) {
    wxFrame *text = ShowTextWindow();  // lines to read keep the run going a while
    Open();
    m_dialog->Move(500, 300);
    Pump(200);
    CaptureWholeScreen();
    // A run on a quiet screen can end within the pause after a click, so the dialog is
    // closed as soon as the click has started the run.
    const wxRect button = m_dialog->FindWindow(IDC_RECOGNIZE)->GetScreenRect();
    m_input.MouseMove(button.x + button.width / 2, button.y + button.height / 2);
    Pump(50);
    m_input.MouseClick();
    ASSERT_TRUE(PumpUntil([this] { return !Control<wxButton>(IDC_RECOGNIZE)->IsEnabled(); }));
    CloseDialog();  // the worker's result finds no dialog and is dropped
    // The worker still ends on its own. The program quits at once if it has not, but a
    // test process must not tear the engine down under it: a slow run (a loaded machine,
    // a sanitizer build) then hangs the exit.
    EXPECT_TRUE(PumpUntil([] { return !RecognitionInFlight(); }, 120000));
    text->Destroy();
}

}  // namespace

class TestApp : public wxApp {
public:
    bool OnInit() override { return true; }
};

int main(int argc, char **argv) {
    ::testing::InitGoogleTest(&argc, argv);
    wxApp::SetInstance(new TestApp());
    if (!wxEntryStart(argc, argv) || !wxTheApp->CallOnInit()) return 2;
    const int status = RUN_ALL_TESTS();
    wxTheApp->OnExit();
    wxEntryCleanup();
    return status;
}

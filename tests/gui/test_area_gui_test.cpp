// The test area of the trainer's dialog in a real window: real clicks on the
// buttons, the real engine and worker thread.
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/dcmemory.h>
#include <wx/image.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "imaging/ui/binar_ctrl.h"
#include "quillmark/dialog_template.h"
#include "tests/gui/trainer_dialog_harness.h"

using namespace qm::quillmark;

namespace fs = std::filesystem;

namespace {

using TestDialog = AnsweredDialog;

// Light text on dark ground, so the default method (Otsu) keeps the glyphs
// white; two lines far apart.
wxImage TextPicture() {
    wxBitmap bitmap(400, 230);
    {
        // The inner scope destroys the DC before the conversion: a bitmap still selected into a
        // memory DC must not be read.
        wxMemoryDC dc(bitmap);
        dc.SetBackground(*wxBLACK_BRUSH);
        dc.Clear();
        dc.SetTextForeground(*wxWHITE);
        dc.SetFont(wxFontInfo(28).Family(wxFONTFAMILY_SWISS).Bold());
        dc.DrawText("OPEN 42", 20, 15);
        // Drawn at y = 160, well below the first line at 15, so a range starting at y = 140 can
        // hold this line alone.
        dc.DrawText("TEST 7", 20, 160);
    }
    return bitmap.ConvertToImage();
}

class TestArea : public DialogFolderTest {
protected:
    void SetUp() override {
        // Must come first: it creates the empty folder from which the paths below are built.
        DialogFolderTest::SetUp();
        picture = folder / "picture.png";
        TextPicture().SaveFile(picture.string(), wxBITMAP_TYPE_PNG);
        dict = folder / "fonts" / "dict.traineddata";
        fs::create_directories(dict.parent_path());
        // The copy is named "dict", and that stem is what the snippet is expected to pass to
        // createOcr.
        fs::copy_file(fs::path(QM_TEST_TESSDATA) / "eng.traineddata", dict);
    }

    void Run(const std::function<void(TestDialog &, GuiDriver &)> &body) {
        RunModal(new TestDialog(), body);
    }

    // Waits until the test button is enabled again; false after 30 s.
    static bool WaitForResult(TestDialog &dialog, GuiDriver &driver) {
        // 300 rounds of 100 ms make the 30 s. The enabled button is the only sign looked at, and a
        // refused start leaves it enabled too, so true does not mean that text was recognised;
        // callers check the result or the messages as well.
        for (int i = 0; i < 300; ++i) {
            if (driver.OnUi([&] { return dialog.Control(IDC_START_TEST)->IsEnabled(); }))
                return true;
            driver.Settle(100);
        }
        return false;
    }

    fs::path picture, dict;
};

}  // namespace

TEST_F(TestArea, RecognisesTheWholeViewAndWritesTheSnippet) {
    Run([&](TestDialog &dialog, GuiDriver &driver) {
        Choose(dialog, driver, IDC_OPEN_PICTURE, picture);
        Choose(dialog, driver, IDC_SET_DICT_PATH, dict);
        driver.Click(dialog.Control(IDC_START_TEST));
        // A failed ASSERT leaves only this lambda, not the whole test, and compiles only because
        // the lambda returns void.
        ASSERT_TRUE(WaitForResult(dialog, driver));
        EXPECT_TRUE(dialog.Messages().empty());
        const std::string text =
            driver.OnUi([&] { return dialog.Text(IDC_TEST_RESULT); }).ToStdString();
        // Looks for each line separately, so line breaks and spacing between the two do not
        // matter.
        EXPECT_NE(text.find("OPEN 42"), std::string::npos) << text;
        EXPECT_NE(text.find("TEST 7"), std::string::npos) << text;
        // Fresh settings: PSM 6, OEM_DEFAULT, ocrTextEx, THRESH_OTSU, 150, 255, no range.
        EXPECT_EQ(driver.OnUi([&] { return dialog.Text(IDC_SNIPPET); }).ToStdString(),
                  "local handle = createOcr(\"dict\",6,3)\r\nif handle ~= 0 then\r\n\tlocal text = "
                  "ocrTextEx(handle,0,0,0,0,6,150,255)\r\n\tif text ~= nil then\r\n\t\t"
                  "print(\"ret=>\"..text)\r\n\tend\r\n\treleaseOcr(handle)\r\nend\r\n");
        // The worker's temporary copy of the library has to be gone by the time the button is
        // enabled again.
        EXPECT_TRUE(fs::is_empty(folder / "tessdata"));
    });
}

TEST_F(TestArea, ChosenRangeIsRecognisedAndWrittenIntoTheSnippet) {
    Run([&](TestDialog &dialog, GuiDriver &driver) {
        Choose(dialog, driver, IDC_OPEN_PICTURE, picture);
        Choose(dialog, driver, IDC_SET_DICT_PATH, dict);
        driver.Click(dialog.Control(IDC_SELECT_RANGE));
        ASSERT_TRUE(driver.OnUi([&] { return dialog.CaptureWindow()->IsShown(); }));
        // Dragging from client point (10,140) to (300,225) must give exactly "10,140,300,225":
        // view points are expected to equal picture pixels here. The double click at (150,180)
        // lies inside that rectangle and ends the selection.
        driver.Drag(driver.ScreenPoint(dialog.View(), 10, 140),
                    driver.ScreenPoint(dialog.View(), 300, 225));
        driver.DoubleClickAt(driver.ScreenPoint(dialog.View(), 150, 180));
        ASSERT_EQ(driver.OnUi([&] { return dialog.Text(IDC_TEST_RANGE); }), "10,140,300,225");
        driver.Click(dialog.Control(IDC_START_TEST));
        ASSERT_TRUE(WaitForResult(dialog, driver));
        const std::string text =
            driver.OnUi([&] { return dialog.Text(IDC_TEST_RESULT); }).ToStdString();
        EXPECT_NE(text.find("TEST 7"), std::string::npos) << text;
        // "OPEN 42" starts at y = 15, above the range's top of 140, so finding it would mean the
        // whole picture had been read.
        EXPECT_EQ(text.find("OPEN"), std::string::npos) << text;
        // The four range numbers take the place of the 0,0,0,0 written when no range is chosen.
        EXPECT_NE(driver.OnUi([&] { return dialog.Text(IDC_SNIPPET); })
                      .Find("ocrTextEx(handle,10,140,300,225,6,150,255)"),
                  wxNOT_FOUND);
    });
}

TEST_F(TestArea, NullResultKeepsTheFormerTextAndEnablesTheButton) {
    Run([&](TestDialog &dialog, GuiDriver &driver) {
        Choose(dialog, driver, IDC_OPEN_PICTURE, picture);
        // The path is set although no such file exists, so the failure comes from loading the
        // library and not from the checks before the start.
        Choose(dialog, driver, IDC_SET_DICT_PATH, folder / "fonts" / "missing.traineddata");
        // A known text is put in first; otherwise an untouched result could not be told from one
        // that was cleared.
        driver.OnUi([&] {
            dialog.SetText(IDC_TEST_RESULT, "former");
            return 0;
        });
        driver.Click(dialog.Control(IDC_START_TEST));
        ASSERT_TRUE(WaitForResult(dialog, driver));
        EXPECT_EQ(driver.OnUi([&] { return dialog.Text(IDC_TEST_RESULT); }), "former");
        // The snippet depends on the chosen settings, not on the outcome: it names the library
        // even though the test gave no text.
        EXPECT_NE(driver.OnUi([&] { return dialog.Text(IDC_SNIPPET); }).Find("\"missing\""),
                  wxNOT_FOUND);
        // The log says why nothing came.
        EXPECT_NE(driver.OnUi([&] { return dialog.Text(IDC_TRAIN_LOG); })
                      .Find("missing.traineddata cannot be loaded: the file does not exist"),
                  wxNOT_FOUND);
    });
}

TEST_F(TestArea, DottedNameIsTestedAndWrittenWhole) {
    // Only the last extension may be cut off: "hud.v2.traineddata" has to become "hud.v2", where
    // cutting at the first dot would leave "hud".
    const fs::path dotted = folder / "fonts" / "hud.v2.traineddata";
    fs::copy_file(dict, dotted);
    Run([&](TestDialog &dialog, GuiDriver &driver) {
        Choose(dialog, driver, IDC_OPEN_PICTURE, picture);
        Choose(dialog, driver, IDC_SET_DICT_PATH, dotted);
        driver.Click(dialog.Control(IDC_START_TEST));
        ASSERT_TRUE(WaitForResult(dialog, driver));
        const std::string text =
            driver.OnUi([&] { return dialog.Text(IDC_TEST_RESULT); }).ToStdString();
        EXPECT_NE(text.find("OPEN 42"), std::string::npos) << text;
        EXPECT_TRUE(driver.OnUi([&] { return dialog.Text(IDC_SNIPPET); })
                        .StartsWith("local handle = createOcr(\"hud.v2\",6,3)\r\n"));
        EXPECT_TRUE(fs::is_empty(folder / "tessdata"));
    });
}

TEST_F(TestArea, RefusedStartsShowTheirMessageAndLeaveTheSnippetAlone) {
    Run([&](TestDialog &dialog, GuiDriver &driver) {
        // Neither library nor picture is set at this point, yet a single message is expected, the
        // one about the library: that check comes first. The second click has a library and so
        // gets as far as the missing picture.
        driver.Click(dialog.Control(IDC_START_TEST));
        Choose(dialog, driver, IDC_SET_DICT_PATH, dict);
        driver.Click(dialog.Control(IDC_START_TEST));
        const std::vector<wxString> messages = dialog.Messages();
        ASSERT_EQ(messages.size(), 2u);
        EXPECT_EQ(messages[0], wxString::FromUTF8("没有设置字库"));
        EXPECT_EQ(messages[1], wxString::FromUTF8("请先截图"));
        EXPECT_TRUE(driver.OnUi([&] { return dialog.Control(IDC_START_TEST)->IsEnabled(); }));
        // The snippet is written only once both checks have passed.
        EXPECT_EQ(driver.OnUi([&] { return dialog.Text(IDC_SNIPPET); }), "");
    });
}

TEST_F(TestArea, ClosingDuringATestDropsTheResult) {
    // The body returns straight after the click without waiting, so the dialog is closed while the
    // test may still be running.
    Run([&](TestDialog &dialog, GuiDriver &driver) {
        Choose(dialog, driver, IDC_OPEN_PICTURE, picture);
        Choose(dialog, driver, IDC_SET_DICT_PATH, dict);
        driver.Click(dialog.Control(IDC_START_TEST));
    });
    // The worker finishes after the dialog has gone, without reaching it, and
    // removes its copy of the library; a loaded machine may take a while.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    // With the dialog gone, the emptied folder is the sign that the worker has finished. No modal
    // loop runs any more, so pending events are handled by hand, which gives a late result the
    // chance to arrive and be dropped. On a timeout the check after the loop fails.
    while (!fs::is_empty(folder / "tessdata") && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        wxTheApp->ProcessPendingEvents();
    }
    EXPECT_TRUE(fs::is_empty(folder / "tessdata"));
}

// The trainer's dialog in a real window, driven with real input events.
#include <gtest/gtest.h>
#include <wx/image.h>
#include <wx/listctrl.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "imaging/screen_grab.h"
#include "imaging/ui/binar_ctrl.h"
#include "imaging/ui/show_ctrl.h"
#include "quillmark/dialog_template.h"
#include "tests/gui/trainer_dialog_harness.h"

using namespace qm::imaging;
using namespace qm::quillmark;

namespace fs = std::filesystem;

// Compare a value read on the user-interface thread once input has settled.
#define EXPECT_UI_EQ(expr, expected) \
    EXPECT_EQ(driver.Poll([&] { return expr; }, expected), expected)
// A failed ASSERT returns only from the body lambda, so the closing steps that RunModal runs after
// body still take place. The macro needs a variable named driver in scope, and it evaluates
// expected twice, so pass it nothing with side effects.
#define ASSERT_UI_EQ(expr, expected) \
    ASSERT_EQ(driver.Poll([&] { return expr; }, expected), expected)

namespace {

// Starting a job only counts here.
class TestDialog : public AnsweredDialog {
public:
    // Both counters stay at 0 when the dialog refuses a start, which is how a test tells a refusal
    // from a job that began.
    int trainingStarts = 0;
    int testStarts = 0;

    // Overriding both starts keeps a click that passes the dialog's checks from running a real job
    // inside these tests.
    void StartTrainingJob() override { ++trainingStarts; }
    void StartTestJob() override { ++testStarts; }
};

// Binary mode keeps the bytes as written, so results can be compared exactly. A file that cannot
// be opened gives an empty string, not an error, and then shows up as a failed comparison.
std::string ReadFile(const fs::path &path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// A dark picture with three light blocks of different grey levels apart by
// more than one pixel, so a split with gap 1 finds three boxes.
wxImage Fixture() {
    // The true argument clears the image to black; without it the background would be undefined
    // and the white counts below would not hold.
    wxImage image(120, 60, true);
    const struct {
        int x, y, w, h;
        unsigned char grey;
    } blocks[] = {{10, 10, 8, 20, 255}, {30, 12, 12, 16, 230}, {60, 10, 6, 6, 200}};
    // The ends are exclusive: the blocks cover columns 10-17, 30-41 and 60-65, and rows 10-29,
    // 12-27 and 10-15. Tests rely on these numbers for click points, pixel counts and sample
    // places, so moving a block means changing them too.
    for (const auto &b : blocks)
        for (int y = b.y; y < b.y + b.h; ++y)
            for (int x = b.x; x < b.x + b.w; ++x) image.SetRGB(x, y, b.grey, b.grey, b.grey);
    return image;
}

// Steps through four bytes per pixel and looks at the first one only. An empty buffer counts as 0.
// For the fixture the full count is 160 + 192 + 36 = 388.
int WhitePixels(const PictureModel &model) {
    int count = 0;
    const std::vector<unsigned char> &p = model.BinarisedPixels();
    for (size_t i = 0; i + 3 < p.size(); i += 4) count += p[i] == 0xFF;
    return count;
}

// Each test gets its own folder holding the fixture as a PNG. The test thread shows the dialog
// while the body acts on the driver thread, so bodies read dialog state through OnUi or the UI
// macros.
class TrainerWindow : public DialogFolderTest {
protected:
    void SetUp() override {
        // Must come first: the base class sets the folder that the picture is saved into.
        DialogFolderTest::SetUp();
        picture = folder / "picture.png";
        Fixture().SaveFile(picture.string(), wxBITMAP_TYPE_PNG);
    }

    // Blocks until the dialog has closed, so a body may capture the test's locals by reference.
    // RunModal destroys the dialog, so no pointer or reference to it may be kept after this
    // returns.
    void Run(const std::function<void(TestDialog &, GuiDriver &)> &body) {
        RunModal(new TestDialog(), body);
    }

    static void LoadPicture(TestDialog &dialog, GuiDriver &driver, const fs::path &path) {
        Choose(dialog, driver, IDC_OPEN_PICTURE, path);
    }

    fs::path picture;
};

TEST_F(TrainerWindow, FreshStartShowsTheDefaults) {
    Run([](TestDialog &dialog, GuiDriver &driver) {
        // One OnUi call reads all the defaults in a single visit to the user-interface thread. The
        // lambda returns an int, so only EXPECT checks compile in it; an ASSERT would need a void
        // return.
        driver.OnUi([&] {
            EXPECT_EQ(dialog.Text(IDC_SPLIT_ROW), "1");
            EXPECT_EQ(dialog.Text(IDC_SPLIT_COL), "1");
            EXPECT_EQ(dialog.Selection(IDC_BINARY_TYPE), 6);
            EXPECT_EQ(dialog.Text(IDC_THRESH_CODE), "8");
            EXPECT_EQ(dialog.SliderValue(IDC_SLIDER_THRESH), 150);
            EXPECT_EQ(dialog.Text(IDC_THRESH_VALUE), "150");
            EXPECT_EQ(dialog.SliderValue(IDC_SLIDER_MAX), 255);
            EXPECT_EQ(dialog.Selection(IDC_TEST_PSM), 6);
            EXPECT_EQ(dialog.Selection(IDC_TRAIN_PSM), 8);
            EXPECT_EQ(dialog.Selection(IDC_SPLIT_TYPE), 3);
            EXPECT_EQ(dialog.Selection(IDC_OCR_CMD), 0);
            EXPECT_EQ(dialog.Selection(IDC_TRAIN_KIND), 0);
            EXPECT_EQ(dialog.Selection(IDC_TRAIN_TEMPLATE), 1);
            EXPECT_EQ(dialog.Selection(IDC_ENGINE), 3);
            EXPECT_TRUE(dialog.Text(IDC_SAMPLE_PATH).empty());
            EXPECT_TRUE(dialog.Text(IDC_DICT_PATH).empty());
            EXPECT_EQ(dialog.Text(IDC_TEST_RANGE), "0,0,0,0");
            EXPECT_EQ(dialog.Rows(), 0);
            return 0;
        });
    });
}

TEST_F(TrainerWindow, PictureSliderAndMethodRebinarise) {
    Run([this](TestDialog &dialog, GuiDriver &driver) {
        LoadPicture(dialog, driver, picture);
        const PictureModel &model = dialog.View()->Model();
        // Otsu separates all three blocks from the black background.
        EXPECT_UI_EQ(WhitePixels(model), 8 * 20 + 12 * 16 + 6 * 6);
        EXPECT_UI_EQ(model.SourceWidth(), 120);

        // Wheel over the method list up to THRESH_BINARY.
        const wxPoint method = driver.CentreOf(dialog.Control(IDC_BINARY_TYPE));
        driver.MoveTo(method);
        // Button 4 is the wheel turned up and acts wherever the pointer rests, hence the move
        // first. Six steps lead from the default entry 6 to entry 0.
        for (int i = 0; i < 6; ++i) driver.Xdo("click 4");
        driver.Settle();
        ASSERT_UI_EQ(dialog.Selection(IDC_BINARY_TYPE), 0);
        EXPECT_UI_EQ(dialog.Text(IDC_THRESH_CODE), "0");
        // The greys 255, 230 and 200 all lie above the default threshold of 150, so the count
        // stays the same as with Otsu.
        EXPECT_UI_EQ(WhitePixels(model), 8 * 20 + 12 * 16 + 6 * 6);

        // Keyboard on the threshold slider: End puts it at 255, nothing is white.
        driver.Click(dialog.Control(IDC_SLIDER_THRESH));
        driver.Key("End");
        EXPECT_UI_EQ(dialog.Text(IDC_THRESH_VALUE), "255");
        EXPECT_UI_EQ(WhitePixels(model), 0);
        // At threshold 0 the blocks are still above it while the black background, being 0 itself,
        // is not, so exactly the blocks turn white again.
        driver.Key("Home");
        EXPECT_UI_EQ(dialog.Text(IDC_THRESH_VALUE), "0");
        EXPECT_UI_EQ(WhitePixels(model), 8 * 20 + 12 * 16 + 6 * 6);
    });
}

TEST_F(TrainerWindow, SplitPickLabelRelabelAndDelete) {
    Run([this](TestDialog &dialog, GuiDriver &driver) {
        const fs::path samples = folder / "samples.txt";
        LoadPicture(dialog, driver, picture);
        driver.Click(dialog.Control(IDC_SPLIT_PROJECTION));
        const PictureModel &model = dialog.View()->Model();
        // Stops here on a wrong count, because Boxes()[1] is read below.
        ASSERT_UI_EQ(model.Boxes().size(), 3u);

        // Click the middle block.
        driver.ClickAt(driver.ScreenPoint(dialog.View(), 36, 20));
        const wxString glyph = driver.OnUi([&] { return dialog.GlyphText(); });
        EXPECT_EQ(glyph, wxString(model.Boxes()[1].text));
        // The solid block fills the preview inside a black 5-pixel margin.
        const wxImage preview =
            driver.OnUi([&] { return dialog.Preview()->Surface().ConvertToImage(); });
        ASSERT_TRUE(preview.IsOk());
        // Columns and rows 0 to 4 are margin, so 4 and 5 lie on either side of its inner edge.
        // Counted from the far side, w - 6 is the last column of the block and w - 5 the first of
        // the margin.
        const int w = preview.GetWidth(), h = preview.GetHeight();
        EXPECT_EQ(preview.GetRed(4, 4), 0);
        EXPECT_EQ(preview.GetRed(5, 5), 255);
        EXPECT_EQ(preview.GetRed(w - 6, h - 6), 255);
        EXPECT_EQ(preview.GetRed(w - 5, h / 2), 0);
        EXPECT_TRUE(driver.OnUi([&] { return dialog.Text(IDC_GLYPH_LABEL).empty(); }));

        // Adding without a sample file is refused with its message.
        driver.Click(dialog.Control(IDC_ADD_SAMPLE));
        ASSERT_UI_EQ(dialog.Messages().size(), 1u);
        EXPECT_EQ(dialog.Messages()[0], wxString::FromUTF8("请先设置样本要保存的位置"));

        // The refusal left the box picked, so the sample can be added without clicking the picture
        // again.
        Choose(dialog, driver, IDC_SET_SAMPLE_FILE, samples);
        driver.Click(dialog.Control(IDC_GLYPH_LABEL));
        driver.Type("A");
        driver.Click(dialog.Control(IDC_ADD_SAMPLE));
        // The row is waited for before the file is read, since ReadFile itself does not wait.
        EXPECT_UI_EQ(dialog.Rows(), 1);
        // Places count from the baseline at row 29, the last row of the first block. This block
        // spans rows 12 to 27, giving a bottom of 27 - 29 = -2 and a top of 12 - 29 = -17.
        const std::string text = std::string(glyph.utf8_str());
        // With where it sat in its row: the three blocks make one row; their
        // last ink rows all differ, so the lowest, two below this one's, is the baseline.
        EXPECT_EQ(ReadFile(samples), "[\n   {\n      \"desc\" : \"" + text +
                                         "\",\n      \"name\" : \"A\",\n      \"place\" : \n"
                                         "      {\n         \"bottom\" : -2,\n         \"top\" : "
                                         "-17\n      }\n   }\n]\n");

        // Picking the box again shows its label; a new label replaces it.
        driver.ClickAt(driver.ScreenPoint(dialog.View(), 12, 12));
        driver.ClickAt(driver.ScreenPoint(dialog.View(), 36, 20));
        EXPECT_UI_EQ(dialog.Text(IDC_GLYPH_LABEL), "A");
        driver.Click(dialog.Control(IDC_GLYPH_LABEL));
        // Selects the old label so that typing replaces it; otherwise the letter would be added to
        // the "A".
        driver.Key("ctrl+a");
        driver.Type("B");
        driver.Click(dialog.Control(IDC_ADD_SAMPLE));
        EXPECT_UI_EQ(dialog.Rows(), 1);
        EXPECT_NE(ReadFile(samples).find("\"name\" : \"B\""), std::string::npos);

        // Right-click on the row, then "删除" from its menu.
        wxListCtrl *list = static_cast<wxListCtrl *>(dialog.Control(IDC_SAMPLE_LIST));
        // The item's rectangle is relative to the list, while the driver clicks at screen
        // positions. The point lies 10 pixels in from the left and halfway down the row.
        const wxPoint row = driver.OnUi([&] {
            wxRect r;
            list->GetItemRect(0, r);
            return list->ClientToScreen(r.GetPosition() + wxPoint(10, r.height / 2));
        });
        // The left click selects the row before button 3, the right one, opens the menu. Down then
        // moves to the menu's entry and Return chooses it.
        driver.ClickAt(row);
        driver.ClickAt(row, 3);
        driver.Key("Down Return");
        EXPECT_UI_EQ(dialog.Rows(), 0);
        // Deleting the last sample keeps the file and writes an empty table, which is the text
        // null.
        EXPECT_EQ(ReadFile(samples), "null\n");
    });
}

TEST_F(TrainerWindow, CtrlWheelZoomsAroundTheCursor) {
    Run([this](TestDialog &dialog, GuiDriver &driver) {
        LoadPicture(dialog, driver, picture);
        const PictureModel &model = dialog.View()->Model();
        driver.MoveTo(driver.ScreenPoint(dialog.View(), 100, 40));
        driver.Xdo("click 4");  // no Ctrl: nothing
        // Zoom 1 is also the value before the wheel event, so the check would pass too early
        // without letting the input settle.
        driver.Settle();
        EXPECT_UI_EQ(model.Zoom(), 1);
        // Press, wheel and release go in one command, so Ctrl is not left held for later input.
        driver.Xdo("keydown ctrl click 4 keyup ctrl");
        driver.Settle();
        EXPECT_UI_EQ(model.Zoom(), 2);
        // The offset is the picture point under the cursor: at zoom 1 the view point (100, 40) is
        // also the picture point.
        EXPECT_UI_EQ(model.OffsetX(), 100);
        EXPECT_UI_EQ(model.OffsetY(), 40);
        for (int i = 0; i < 5; ++i) driver.Xdo("keydown ctrl click 4 keyup ctrl");
        driver.Settle();
        // Five more steps from 2 would make 7, so this shows that the zoom stops at 5.
        EXPECT_UI_EQ(model.Zoom(), 5);
    });
}

TEST_F(TrainerWindow, MessagesOfTheChecks) {
    Run([](TestDialog &dialog, GuiDriver &driver) {
        driver.Click(dialog.Control(IDC_SPLIT_REGIONS));  // no picture yet
        driver.Click(dialog.Control(IDC_SPLIT_ROW));
        // Leaves the row box empty, which the split has to treat like a number that is not above
        // 0.
        driver.Key("ctrl+a BackSpace");
        driver.Click(dialog.Control(IDC_SPLIT_PROJECTION));
        driver.Click(dialog.Control(IDC_START_TRAINING));
        driver.Click(dialog.Control(IDC_START_TEST));
        // In the order of the clicks above: regions, projection, training, test. Each click must
        // add exactly one message.
        const std::vector<const char *> expected = {"请先加载一张图片", "分割的行列必须大于0",
                                                    "请先分割出样本", "没有设置字库"};
        ASSERT_UI_EQ(dialog.Messages().size(), expected.size());
        const std::vector<wxString> messages = dialog.Messages();
        for (size_t i = 0; i < expected.size(); ++i)
            EXPECT_EQ(messages[i], wxString::FromUTF8(expected[i]));
        EXPECT_EQ(dialog.trainingStarts + dialog.testStarts, 0);
    });
}

TEST_F(TrainerWindow, BadPicturesChangeNothing) {
    const fs::path corrupt = folder / "corrupt.png";
    const fs::path truncated = folder / "truncated.png";
    const fs::path huge = folder / "huge.png";
    const fs::path tiny = folder / "tiny.bmp";
    {
        // The unnamed stream is closed at the end of its statement, so the file is complete before
        // the dialog opens it. The same holds for the other two streams here.
        std::ofstream(corrupt, std::ios::binary) << "not a picture at all";
        const std::string whole = ReadFile(picture);
        std::ofstream(truncated, std::ios::binary) << whole.substr(0, whole.size() / 2);
        // A real header claiming 20000 x 20000, then nothing.
        const unsigned char header[] = {0x89, 'P', 'N',  'G',  '\r', '\n', 0x1A, '\n', 0,    0,
                                        0,    13,  'I',  'H',  'D',  'R',  0,    0,    0x4E, 0x20,
                                        0,    0,   0x4E, 0x20, 8,    2,    0,    0,    0};
        // Written with an explicit size because the header contains zero bytes, which would end it
        // early as a C string.
        std::ofstream(huge, std::ios::binary)
            .write(reinterpret_cast<const char *>(header), sizeof header);
        wxImage(1, 1, true).SaveFile(tiny.string(), wxBITMAP_TYPE_BMP);
    }
    Run([&](TestDialog &dialog, GuiDriver &driver) {
        // A good picture goes first, so its width of 120 shows whether a bad one replaced it.
        LoadPicture(dialog, driver, picture);
        const PictureModel &model = dialog.View()->Model();
        for (const fs::path &bad : {corrupt, truncated, huge}) {
            LoadPicture(dialog, driver, bad);
            EXPECT_EQ(driver.OnUi([&] { return model.SourceWidth(); }), 120) << bad;
        }
        // The bad pictures are refused silently, with no message box.
        EXPECT_TRUE(dialog.Messages().empty());
        LoadPicture(dialog, driver, tiny);
        EXPECT_UI_EQ(model.SourceWidth(), 1);
        // One pixel leaves nothing sensible to split. The test asks only that both splits return
        // and the dialog still answers.
        driver.Click(dialog.Control(IDC_SPLIT_PROJECTION));
        driver.Click(dialog.Control(IDC_SPLIT_REGIONS));
        EXPECT_TRUE(driver.OnUi([&] { return dialog.View()->IsShown(); }));
    });
}

TEST_F(TrainerWindow, ScreenshotByDraggingAndDoubleClicking) {
    Run([](TestDialog &dialog, GuiDriver &driver) {
        driver.Click(dialog.Control(IDC_SCREENSHOT));
        CSnapCipWnd *capture = dialog.CaptureWindow();
        // Without the capture window, the drag and double-click below would land on whatever else
        // is on the screen.
        ASSERT_TRUE(driver.OnUi([&] { return capture->IsShown(); }));
        driver.Drag(wxPoint(300, 200), wxPoint(100, 120));  // bottom-right to top-left
        // The corners come out ordered although the drag ran backwards. Right and bottom are
        // exclusive: 300 - 100 and 200 - 120 give the 200 x 80 picture checked below.
        EXPECT_UI_EQ(capture->Session().FinishedRectangle(), (PixelRect{100, 120, 300, 200}));
        driver.DoubleClickAt(wxPoint(200, 160));
        EXPECT_FALSE(driver.OnUi([&] { return capture->IsShown(); }));
        const PictureModel &model = dialog.View()->Model();
        EXPECT_UI_EQ(model.SourceWidth(), 200);
        EXPECT_UI_EQ(model.SourceHeight(), 80);
    });
}

TEST_F(TrainerWindow, RangeModeFillsTheRangeBox) {
    Run([](TestDialog &dialog, GuiDriver &driver) {
        driver.Click(dialog.Control(IDC_SELECT_RANGE));
        CSnapCipWnd *capture = dialog.CaptureWindow();
        ASSERT_TRUE(driver.OnUi([&] { return capture->IsShown(); }));
        const wxPoint from = driver.ScreenPoint(dialog.View(), 20, 10);
        const wxPoint to = driver.ScreenPoint(dialog.View(), 120, 60);
        driver.Drag(from, to);
        // The double-click that finishes the capture lies inside the dragged rectangle, here (70,
        // 30) within 20,10 to 120,60.
        driver.DoubleClickAt(driver.ScreenPoint(dialog.View(), 70, 30));
        // The range is in the view's own coordinates, although the driver works in screen
        // coordinates.
        EXPECT_UI_EQ(dialog.Text(IDC_TEST_RANGE), "20,10,120,60");
        EXPECT_UI_EQ(dialog.TestRange(), (PixelRect{20, 10, 120, 60}));

        // The pointer cannot leave the view: a drag beyond it ends on its edge.
        driver.Click(dialog.Control(IDC_SELECT_RANGE));
        const wxSize view = driver.OnUi([&] { return dialog.View()->GetClientSize(); });
        driver.Drag(driver.ScreenPoint(dialog.View(), 30, 30),
                    driver.ScreenPoint(dialog.View(), view.x + 200, view.y + 200));
        driver.DoubleClickAt(driver.ScreenPoint(dialog.View(), 40, 40));
        const PixelRect range = driver.OnUi([&] { return dialog.TestRange(); });
        EXPECT_EQ(range.left, 30);
        // Only an upper limit is checked, so the test does not depend on the exact last pixel the
        // pointer can reach.
        EXPECT_LE(range.right, view.x);
        EXPECT_LE(range.bottom, view.y);
    });
}

TEST_F(TrainerWindow, RightClickCancelsACapture) {
    Run([](TestDialog &dialog, GuiDriver &driver) {
        driver.Click(dialog.Control(IDC_SELECT_RANGE));
        CSnapCipWnd *capture = dialog.CaptureWindow();
        ASSERT_TRUE(driver.OnUi([&] { return capture->IsShown(); }));
        driver.ClickAt(driver.ScreenPoint(dialog.View(), 50, 50), 3);
        EXPECT_UI_EQ(capture->IsShown(), false);
        // A cancelled capture leaves the range as it was at the start.
        EXPECT_UI_EQ(dialog.Text(IDC_TEST_RANGE), "0,0,0,0");
    });
}

// With QM_SCREENSHOT_DIR set, saves the dialog and a capture in progress as
// pictures there, for a person to look at.
TEST_F(TrainerWindow, ScreenshotsForReview) {
    const char *target = std::getenv("QM_SCREENSHOT_DIR");
    // Skips before any dialog is created, so an ordinary run spends no time here.
    if (!target) GTEST_SKIP() << "QM_SCREENSHOT_DIR not set";
    // Grabs the whole screen, not the dialog's own drawing, so the capture window appears in the
    // picture too. A failed grab leaves only this lambda, and the body goes on to cancel the
    // capture.
    const auto save = [target](const char *name) {
        RgbImage screen;
        ASSERT_TRUE(GrabScreen(screen));
        // The last argument makes wxImage borrow the pixels without freeing them; screen owns them
        // and outlives the temporary image.
        wxImage(screen.width, screen.height, screen.rgb.data(), true)
            .SaveFile((fs::path(target) / name).string(), wxBITMAP_TYPE_PNG);
    };
    Run([&](TestDialog &dialog, GuiDriver &driver) {
        LoadPicture(dialog, driver, picture);
        driver.Click(dialog.Control(IDC_SPLIT_PROJECTION));
        driver.ClickAt(driver.ScreenPoint(dialog.View(), 36, 20));
        save("dialog.png");
        driver.Click(dialog.Control(IDC_SCREENSHOT));
        driver.Drag(wxPoint(300, 400), wxPoint(700, 600));
        driver.MoveTo(wxPoint(500, 500));
        driver.Settle(300);
        save("capture.png");
        driver.ClickAt(wxPoint(500, 500), 3);
    });
}

}  // namespace

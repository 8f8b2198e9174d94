// Labelling in the trainer's window with real input: a screen by its text
// through the view's context menu, and the keys of the glyph-by-glyph road.
#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/choice.h>
#include <wx/image.h>
#include <wx/listctrl.h>
#include <wx/textctrl.h>
#include <wx/textdlg.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "imaging/row_text.h"
#include "imaging/screen_grab.h"
#include "imaging/ui/binar_ctrl.h"
#include "quillmark/dialog_template.h"
#include "quillmark/text_proposal.h"
#include "quillmark/ui/text_label_window.h"
#include "tests/gui/trainer_dialog_harness.h"

using namespace qm::imaging;
using namespace qm::quillmark;

namespace fs = std::filesystem;

#define EXPECT_UI_EQ(expr, expected) \
    EXPECT_EQ(driver.Poll([&] { return expr; }, expected), expected)
#define ASSERT_UI_EQ(expr, expected) \
    ASSERT_EQ(driver.Poll([&] { return expr; }, expected), expected)

namespace {

std::string ReadFile(const fs::path &path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string Labels(const PictureModel &model) {
    std::string out;
    for (const LabelledBox &glyph : model.LabellingGlyphs())
        out += (glyph.label.empty() ? std::string("?") : glyph.label) + " ";
    return out;
}

class TextLabellingWindow : public DialogFolderTest {
protected:
    void Run(const std::function<void(AnsweredDialog &, GuiDriver &)> &body) {
        RunModal(new AnsweredDialog(), body);
    }

    // Right-clicks the view at a client point and picks the menu's n-th entry.
    static void ViewMenu(AnsweredDialog &dialog, GuiDriver &driver, wxPoint at, int entry) {
        driver.ClickAt(driver.ScreenPoint(dialog.View(), at.x, at.y), 3);
        std::string keys;
        for (int i = 0; i < entry; ++i) keys += "Down ";
        driver.Key(keys + "Return");
    }

    // What a window manager does on a click into a window: bring it to the
    // top and give it the keyboard. The test's X server runs none.
    static void Activate(GuiDriver &driver, wxTopLevelWindow *window) {
        driver.OnUi([window] {
            window->Raise();
            return 0;
        });
        driver.Settle();
    }

    // Client point in the middle of labelled glyph `index`.
    static wxPoint GlyphPoint(AnsweredDialog &dialog, GuiDriver &driver, size_t index) {
        return driver.OnUi([&] {
            const GlyphBox &box = dialog.View()->Model().LabellingGlyphs().at(index).box;
            return wxPoint(box.x + box.width / 2, box.y + box.height / 2);
        });
    }

    const fs::path screen =
        fs::path(QM_GUIDED_FIXTURES) / "unifont_terminal.png";  // 190 x 70, dark on light
};

TEST_F(TextLabellingWindow, TypedRowsMendedAndAddedInOneGo) {
    Run([this](AnsweredDialog &dialog, GuiDriver &driver) {
        const fs::path samples = folder / "samples.txt";
        Choose(dialog, driver, IDC_SET_SAMPLE_FILE, samples);
        Choose(dialog, driver, IDC_OPEN_PICTURE, screen);
        driver.Click(dialog.Control(IDC_SPLIT_PROJECTION));
        const PictureModel &model = dialog.View()->Model();
        const size_t splitBoxes = driver.OnUi([&] { return model.Boxes().size(); });
        ASSERT_GT(splitBoxes, 0u);

        ViewMenu(dialog, driver, wxPoint(300, 120), 1);  // "按文字标注…"
        ASSERT_UI_EQ(dialog.LabelWindow() != nullptr && dialog.LabelWindow()->IsShown(), true);
        TextLabelWindow *window = dialog.LabelWindow();
        Activate(driver, window);
        driver.Click(window->TextEntry());
        driver.Type("user@host:~$ ls -l");
        driver.Key("Return");
        EXPECT_UI_EQ(std::string(window->Status().utf8_str()).rfind("无法按文字分割", 0), 0u);
        driver.Type("total 8 = 1+7");
        driver.Key("Return");
        driver.Type("drwx 2 root i18n");
        ASSERT_UI_EQ(dialog.Labelling().IsCut(), true);
        EXPECT_UI_EQ(window->Status(), wxString::FromUTF8("3 行，39 个字形"));
        const std::string typed =
            "u s e r @ h o s t : ~ $ l s - l t o t a l 8 = 1 + 7 "
            "d r w x 2 r o o t i 1 8 n ";
        EXPECT_UI_EQ(Labels(model), typed);
        EXPECT_TRUE(driver.OnUi([&] { return model.IsLabelling(); }));

        // The label is drawn over the view: yellow above or inside the first box.
        const GlyphBox first = driver.OnUi([&] { return model.LabellingGlyphs()[0].box; });
        const wxPoint corner = driver.ScreenPoint(dialog.View(), first.x, first.y);
        RgbImage shot;
        ASSERT_TRUE(GrabScreen(shot));
        int yellow = 0;
        for (int y = std::max(corner.y - 14, 0); y < corner.y + first.height; ++y)
            for (int x = corner.x; x < std::min(corner.x + first.width + 6, shot.width); ++x) {
                const unsigned char *p =
                    shot.rgb.data() + (static_cast<size_t>(y) * shot.width + x) * 3;
                yellow += p[0] > 200 && p[1] > 200 && p[2] < 100;
            }
        EXPECT_GT(yellow, 3);

        // A wrong cut made and mended: "s" and "e" as one, parted again where
        // the "e" began; then the "e" relabelled through its dialog.
        const int eLeft = driver.OnUi([&] { return model.LabellingGlyphs()[2].box.x + 1; });
        ViewMenu(dialog, driver, GlyphPoint(dialog, driver, 1), 1);  // "与右边合并"
        ASSERT_UI_EQ(dialog.Labelling().GlyphCount(), 38u);
        EXPECT_UI_EQ(Labels(model).substr(0, 9), std::string("u se r @ "));
        ViewMenu(dialog, driver, wxPoint(eLeft, GlyphPoint(dialog, driver, 1).y), 2);
        ASSERT_UI_EQ(dialog.Labelling().GlyphCount(), 39u);
        EXPECT_UI_EQ(Labels(model), typed);

        // "在此处拆分" through the middle of the "u": its right part has no label.
        ViewMenu(dialog, driver, GlyphPoint(dialog, driver, 0), 2);
        ASSERT_UI_EQ(dialog.Labelling().GlyphCount(), 40u);
        EXPECT_UI_EQ(Labels(model).substr(0, 6), std::string("u ? s "));
        EXPECT_NE(std::string(window->Status().utf8_str()).find("1 个未标注"), std::string::npos);

        ViewMenu(dialog, driver, GlyphPoint(dialog, driver, 3), 3);  // "重新标注…" on "e"
        const wxPoint entry = driver.Poll(
            [&] {
                for (wxWindow *top : wxTopLevelWindows)
                    if (auto *ask = dynamic_cast<wxTextEntryDialog *>(top))
                        if (ask->IsShown()) return ask->GetScreenRect().GetPosition();
                return wxDefaultPosition;
            },
            wxPoint(-2, -2));
        ASSERT_NE(entry, wxDefaultPosition);
        driver.MoveTo(entry + wxPoint(20, 20));
        driver.Key("ctrl+a");
        driver.Type("E");
        driver.Key("Return");
        EXPECT_UI_EQ(Labels(model).substr(0, 10), std::string("u ? s E r "));

        // One press adds every labelled glyph; the glyph without label is left out.
        Activate(driver, window);
        driver.Click(window->AddButton());
        const TextLabelling::Samples expected =
            driver.OnUi([&] { return dialog.Labelling().SamplesToAdd(); });
        qm::trainer::SampleTable table;
        for (const qm::trainer::SampleRow &row : expected.rows) table[row.glyphText] = row.label;
        ASSERT_UI_EQ(dialog.Rows(), static_cast<long>(table.size()));
        EXPECT_EQ(ReadFile(samples), qm::trainer::SampleFileText(table, &expected.places));
        // The two other rows are kept beside the library (grey picture, binarised
        // picture and text each); the mended first one no longer spells its text and is not.
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(samples.string() + ".rows"),
                                std::filesystem::directory_iterator()),
                  6);
        EXPECT_EQ(table[driver.OnUi([&] { return dialog.Labelling().Glyph(3)->box.text; })], "E");
        EXPECT_EQ(driver.OnUi([&] { return std::string(window->Status().utf8_str()); }),
                  "已添加 " + std::to_string(table.size()) + " 个样本；1 个未标注的字形没有添加");

        // Escape closes the window, not the trainer's, and brings back the split's boxes.
        Activate(driver, window);
        driver.Key("Escape");
        EXPECT_UI_EQ(window->IsShown(), false);
        EXPECT_TRUE(driver.OnUi([&] { return dialog.IsShown(); }));
        EXPECT_UI_EQ(model.IsLabelling(), false);
        EXPECT_UI_EQ(model.Outlines().size(), splitBoxes);
        EXPECT_TRUE(dialog.Messages().empty());
    });
}

// "ls -I" for "ls -l": one drawing typed as two look-alikes stays out, the
// rest goes in with one press.
TEST_F(TextLabellingWindow, ALookAlikeTypedForItsTwinIsLeftOutAndTheRestAdded) {
    Run([this](AnsweredDialog &dialog, GuiDriver &driver) {
        const fs::path samples = folder / "samples.txt";
        Choose(dialog, driver, IDC_SET_SAMPLE_FILE, samples);
        Choose(dialog, driver, IDC_OPEN_PICTURE, screen);
        ViewMenu(dialog, driver, wxPoint(300, 120), 1);  // "按文字标注…"
        ASSERT_UI_EQ(dialog.LabelWindow() != nullptr && dialog.LabelWindow()->IsShown(), true);
        TextLabelWindow *window = dialog.LabelWindow();
        Activate(driver, window);
        driver.Click(window->TextEntry());
        driver.Type("user@host:~$ ls -I");
        driver.Key("Return");
        driver.Type("total 8 = 1+7");
        driver.Key("Return");
        driver.Type("drwx 2 root i18n");
        ASSERT_UI_EQ(dialog.Labelling().IsCut(), true);
        EXPECT_UI_EQ(dialog.Labelling().Status(),
                     std::string("3 行，39 个字形；第 1 行的“l”与第 1 行的“I”字形相同，"
                                 "这个字形不添加"));
        EXPECT_NE(std::string(window->Status().utf8_str()).find("这个字形不添加"),
                  std::string::npos);

        driver.Click(window->AddButton());
        const TextLabelling::Samples added =
            driver.OnUi([&] { return dialog.Labelling().SamplesToAdd(); });
        qm::trainer::SampleTable table;
        for (const qm::trainer::SampleRow &row : added.rows) table[row.glyphText] = row.label;
        ASSERT_UI_EQ(dialog.Rows(), static_cast<long>(table.size()));
        EXPECT_EQ(ReadFile(samples), qm::trainer::SampleFileText(table, &added.places));
        for (const auto &entry : table) EXPECT_NE(entry.second, "l");
        EXPECT_EQ(driver.OnUi([&] { return std::string(window->Status().utf8_str()); }),
                  "已添加 " + std::to_string(table.size()) +
                      " 个样本；1 个标了两种字符的相同字形没有添加");
        EXPECT_TRUE(dialog.Messages().empty());
    });
}

// The glyphs of each row of a text, without the spaces.
std::vector<std::string> RowGlyphs(const wxString &text) {
    std::vector<std::string> rows;
    for (const RowText &row : ParseRowText(std::string(text.utf8_str())).rows)
        rows.push_back(RowLabels(row));
    return rows;
}

// A proposal is read on a worker: the models load first, on a shared machine,
// and under the sanitizers beside another test a proposal takes half a minute.
template <typename F, typename V>
bool WaitFor(GuiDriver &driver, F f, const V &expected, int tenthsOfASecond = 1800) {
    for (int i = 0; i < tenthsOfASecond; ++i) {
        if (driver.OnUi(f) == expected) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
}

// Whether line `line` of the entry is drawn on the warm background of a row
// to check. On the user-interface thread.
bool LineMarked(TextLabelWindow *window, int line) {
    wxTextCtrl *entry = window->TextEntry();
    wxTextAttr style;
    if (!entry->GetStyle(entry->XYToPosition(1, line), style)) return false;
    return style.HasBackgroundColour() && style.GetBackgroundColour() == wxColour(255, 214, 150);
}

// Picks entry `index` of the window's source list as a user does; false when
// the list never showed it. On a loaded machine the list may open after the
// keys were sent, so a pick that did not take is made once more.
bool PickSource(GuiDriver &driver, TextLabelWindow *window, int index) {
    const auto selected = [&] {
        return driver.OnUi([&] { return window->SourceChoice()->GetSelection(); });
    };
    for (int attempt = 0; attempt < 3; ++attempt) {
        const int now = selected();
        if (now == index) return true;
        driver.Click(window->SourceChoice());
        driver.Settle();
        std::string keys;
        for (int i = now; i < index; ++i) keys += "Down ";
        for (int i = index; i < now; ++i) keys += "Up ";
        driver.Key(keys + "Return");
        if (WaitFor(
                driver, [&] { return window->SourceChoice()->GetSelection(); }, index, 100))
            return true;
    }
    return false;
}

// With the neural models in the program folder the window opens with the
// screen's text; what the author types is never replaced, an untouched
// proposal is, by one from the test area's font library.
TEST_F(TextLabellingWindow, OpensWithTheProposedTextAndKeepsWhatIsTyped) {
    fs::create_directory_symlink(QM_TEST_MODES, folder / "modes");
    Run([this](AnsweredDialog &dialog, GuiDriver &driver) {
        dialog.SetText(IDC_DICT_PATH,
                       wxString((fs::path(QM_TEST_TESSDATA) / "eng.traineddata").string()));
        Choose(dialog, driver, IDC_OPEN_PICTURE, screen);
        ViewMenu(dialog, driver, wxPoint(300, 120), 1);  // "按文字标注…"
        ASSERT_UI_EQ(dialog.LabelWindow() != nullptr && dialog.LabelWindow()->IsShown(), true);
        TextLabelWindow *window = dialog.LabelWindow();
        const std::vector<std::string> typed = {"user@host:~$ls-l", "total8=1+7", "drwx2rooti18n"};
        ASSERT_TRUE(WaitFor(
            driver, [&] { return window->IsProposing(); }, false));
        ASSERT_TRUE(WaitFor(
            driver, [&] { return RowGlyphs(window->Text()).size(); }, 3u))
            << window->Text();
        // One character of the terminal face may be read as its look-alike.
        const std::vector<std::string> proposed =
            driver.OnUi([&] { return RowGlyphs(window->Text()); });
        EXPECT_EQ(proposed[1], typed[1]);
        EXPECT_EQ(proposed[2], typed[2]);
        EXPECT_UI_EQ(dialog.Labelling().IsCut(), true);
        EXPECT_FALSE(driver.OnUi([&] { return LineMarked(window, 1); }));

        // A character too many in the second row: that row is marked.
        Activate(driver, window);
        driver.Click(window->TextEntry());
        driver.Key("ctrl+Home Down End");
        driver.Type("9");
        ASSERT_UI_EQ(RowGlyphs(window->Text())[1], typed[1] + "9");
        EXPECT_UI_EQ(LineMarked(window, 1), true);
        EXPECT_FALSE(driver.OnUi([&] { return LineMarked(window, 0); }));
        EXPECT_NE(std::string(window->Status().utf8_str()).find("先核对第 2 行"),
                  std::string::npos);

        // Another source after typing: the typed text stays.
        const wxString edited = driver.OnUi([&] { return window->Text(); });
        ASSERT_TRUE(PickSource(driver, window, 1));
        ASSERT_TRUE(WaitFor(
            driver, [&] { return window->IsProposing(); }, false));
        EXPECT_EQ(driver.OnUi([&] { return window->Text(); }), edited);

        // Emptied, the entry takes the next proposal; untouched, the one after.
        Activate(driver, window);
        driver.Click(window->TextEntry());
        driver.Key("ctrl+a Delete");
        ASSERT_UI_EQ(window->Text(), wxString());
        ASSERT_TRUE(PickSource(driver, window, 0));
        ASSERT_TRUE(WaitFor(
            driver, [&] { return RowGlyphs(window->Text()).size(); }, 3u));
        const wxString neural = driver.OnUi([&] { return window->Text(); });
        ASSERT_TRUE(PickSource(driver, window, 1));
        ASSERT_TRUE(WaitFor(
            driver, [&] { return window->Text() != neural; }, true));
        const std::vector<std::string> fromLibrary =
            driver.OnUi([&] { return RowGlyphs(window->Text()); });
        ASSERT_EQ(fromLibrary.size(), 3u);
        // Tesseract's eng reads this face's "+" as "4".
        EXPECT_EQ(fromLibrary[1].rfind("total8=", 0), 0u) << fromLibrary[1];
        EXPECT_TRUE(dialog.Messages().empty());
    });
}

// Without models, and without a picture, the entry is simply empty.
TEST_F(TextLabellingWindow, WithoutModelsOrPictureTheEntryStaysEmpty) {
    Run([this](AnsweredDialog &dialog, GuiDriver &driver) {
        ViewMenu(dialog, driver, wxPoint(300, 120), 1);
        ASSERT_UI_EQ(dialog.LabelWindow() != nullptr && dialog.LabelWindow()->IsShown(), true);
        TextLabelWindow *window = dialog.LabelWindow();
        EXPECT_UI_EQ(window->IsProposing(), false);
        EXPECT_EQ(driver.OnUi([&] { return window->Text(); }), wxString());
        Activate(driver, window);
        driver.Key("Escape");
        ASSERT_UI_EQ(window->IsShown(), false);

        Choose(dialog, driver, IDC_OPEN_PICTURE, screen);
        ViewMenu(dialog, driver, wxPoint(300, 120), 1);
        ASSERT_UI_EQ(window->IsShown(), true);
        ASSERT_TRUE(WaitFor(
            driver, [&] { return window->IsProposing(); }, false));
        driver.Settle();
        EXPECT_EQ(driver.OnUi([&] { return window->Text(); }), wxString());
        EXPECT_EQ(driver.OnUi([&] { return std::string(window->Status().utf8_str()); }),
                  "每行输入图中的一行文字，从上到下");
        EXPECT_TRUE(dialog.Messages().empty());
    });
}

// The dialog closed while a proposal is read: its result finds no window and
// is dropped, and the worker still ends on its own.
TEST_F(TextLabellingWindow, ClosingDuringAProposalIsSafe) {
    fs::create_directory_symlink(QM_TEST_MODES, folder / "modes");
    Run([this](AnsweredDialog &dialog, GuiDriver &driver) {
        Choose(dialog, driver, IDC_OPEN_PICTURE, screen);
        ViewMenu(dialog, driver, wxPoint(300, 120), 1);
        ASSERT_UI_EQ(dialog.LabelWindow() != nullptr && dialog.LabelWindow()->IsShown(), true);
    });
    const auto end = std::chrono::steady_clock::now() + std::chrono::minutes(3);
    while (ProposalInFlight() && std::chrono::steady_clock::now() < end) {
        wxTheApp->ProcessPendingEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_FALSE(ProposalInFlight());
    wxTheApp->ProcessPendingEvents();
}

// A dark picture with three light blocks, as the split with gap 1 finds them.
wxImage Blocks() {
    wxImage image(120, 60, true);
    const wxRect blocks[] = {{10, 10, 8, 20}, {30, 12, 12, 16}, {60, 10, 6, 6}};
    for (const wxRect &b : blocks)
        for (int y = b.y; y < b.y + b.height; ++y)
            for (int x = b.x; x < b.x + b.width; ++x) image.SetRGB(x, y, 255, 255, 255);
    return image;
}

TEST_F(TextLabellingWindow, TabWalksTheBoxesAndEnterAddsAndWalksOn) {
    const fs::path picture = folder / "blocks.png";
    Blocks().SaveFile(picture.string(), wxBITMAP_TYPE_PNG);
    Run([&](AnsweredDialog &dialog, GuiDriver &driver) {
        const fs::path samples = folder / "samples.txt";
        Choose(dialog, driver, IDC_SET_SAMPLE_FILE, samples);
        Choose(dialog, driver, IDC_OPEN_PICTURE, picture);
        driver.Click(dialog.Control(IDC_SPLIT_PROJECTION));
        const PictureModel &model = dialog.View()->Model();
        ASSERT_UI_EQ(model.Boxes().size(), 3u);
        const auto boxText = [&](size_t i) {
            return driver.OnUi([&] { return wxString(model.Boxes()[i].text); });
        };

        driver.ClickAt(driver.ScreenPoint(dialog.View(), 12, 12));
        driver.Click(dialog.Control(IDC_GLYPH_LABEL));
        driver.Type("A");
        driver.Key("Return");
        EXPECT_UI_EQ(dialog.Rows(), 1);
        EXPECT_UI_EQ(model.SelectedIndex(), std::optional<size_t>(1));
        EXPECT_UI_EQ(dialog.GlyphText(), boxText(1));
        driver.Type("B");
        driver.Key("Return");
        EXPECT_UI_EQ(dialog.Rows(), 2);
        EXPECT_UI_EQ(dialog.GlyphText(), boxText(2));
        EXPECT_UI_EQ(dialog.Text(IDC_GLYPH_LABEL), wxString());

        // Back to the "B": its label comes with it, selected, so a key replaces it.
        driver.Key("shift+Tab");
        EXPECT_UI_EQ(model.SelectedIndex(), std::optional<size_t>(1));
        EXPECT_UI_EQ(dialog.Text(IDC_GLYPH_LABEL), "B");
        driver.Type("C");
        driver.Key("Tab");
        EXPECT_UI_EQ(model.SelectedIndex(), std::optional<size_t>(2));
        driver.Key("Tab");  // the last box: the selection stays
        EXPECT_UI_EQ(model.SelectedIndex(), std::optional<size_t>(2));
        driver.Key("shift+Tab shift+Tab");
        EXPECT_UI_EQ(dialog.GlyphText(), boxText(0));
        EXPECT_UI_EQ(dialog.Text(IDC_GLYPH_LABEL), "A");
        driver.Key("Tab Return");  // "C" was never added: the box keeps "B"
        EXPECT_UI_EQ(dialog.Rows(), 2);
        const std::string file = ReadFile(samples);
        EXPECT_NE(file.find("\"name\" : \"A\""), std::string::npos);
        EXPECT_NE(file.find("\"name\" : \"B\""), std::string::npos);
        EXPECT_TRUE(dialog.Messages().empty());
    });
}

}  // namespace

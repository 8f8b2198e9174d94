/*
 * Lets GUI tests read and set the dialog's controls by id, answer its file questions and work in a
 * folder of their own. SetUp prepares the folder and the settings before a test opens its dialog,
 * and TearDown deletes the folder again.
 */
#include "tests/gui/trainer_dialog_harness.h"

#include <unistd.h>
#include <wx/choice.h>
#include <wx/listctrl.h>
#include <wx/slider.h>
#include <wx/textctrl.h>

#include <string>

#include "quillmark/dialog_template.h"
#include "trainer/app_paths.h"
#include "trainer/config_file.h"

using namespace qm::trainer;
using namespace qm::quillmark;

wxString AnsweredDialog::Text(int id) const {
    return static_cast<wxTextCtrl *>(Control(id))->GetValue();
}

void AnsweredDialog::SetText(int id, const wxString &text) {
    // ChangeValue, unlike SetValue, sends no text event, so the dialog's handlers do not run.
    static_cast<wxTextCtrl *>(Control(id))->ChangeValue(text);
}

int AnsweredDialog::Selection(int id) const {
    return static_cast<wxChoice *>(Control(id))->GetSelection();
}

int AnsweredDialog::SliderValue(int id) const {
    return static_cast<wxSlider *>(Control(id))->GetValue();
}

long AnsweredDialog::Rows() const {
    return static_cast<wxListCtrl *>(Control(IDC_SAMPLE_LIST))->GetItemCount();
}

void Choose(AnsweredDialog &dialog, GuiDriver &driver, int button,
            const std::filesystem::path &path) {
    // The answer has to be in place before the click, which makes the dialog ask for a path.
    driver.OnUi([&] {
        dialog.nextPath = wxString::FromUTF8(path.u8string().c_str());
        return 0;
    });
    driver.Click(dialog.Control(button));
}

void DialogFolderTest::SetUp() {
    const ::testing::TestInfo *test = ::testing::UnitTest::GetInstance()->current_test_info();
    // Process id and test name keep tests running side by side apart.
    folder =
        std::filesystem::temp_directory_path() / ("qm_gui_" + std::to_string(::getpid()) + "_" +
                                                  test->test_suite_name() + "_" + test->name());
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    InitEnvironmentFor(folder.wstring());
    std::lock_guard<std::mutex> lock(g_configLock);
    // The table is global and outlives a test; emptied, it gives the next dialog fresh settings.
    g_configTable.clear();
}

void DialogFolderTest::TearDown() {
    std::filesystem::remove_all(folder);
}

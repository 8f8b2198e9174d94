// The trainer's dialog under test: its file dialogs answered and its message
// boxes recorded by the test, shown modally while a driver thread acts on it.
#pragma once

#include <gtest/gtest.h>
#include <wx/string.h>

#include <filesystem>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "imaging/ui/snap_clip_wnd.h"
#include "quillmark/ui/main_dialog.h"
#include "tests/gui/gui_driver.h"

using namespace qm::imaging;
using namespace qm::quillmark;

class AnsweredDialog : public CquillmarkDlg {
public:
    wxString AskOpenPath(const wxString &, bool) override { return nextPath; }
    wxString AskSavePath(const wxString &) override { return nextPath; }
    void ShowMessage(const wxString &text) override {
        std::lock_guard<std::mutex> lock(m_lock);
        m_messages.push_back(text);
    }

    // Safe from the driver thread: messages come on the user-interface thread.
    std::vector<wxString> Messages() const {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_messages;
    }

    wxString Text(int id) const;
    void SetText(int id, const wxString &text);
    int Selection(int id) const;
    int SliderValue(int id) const;
    long Rows() const;

    wxString nextPath;  // the answer of the next file dialog

private:
    mutable std::mutex m_lock;
    std::vector<wxString> m_messages;
};

// Shows dialog modally on this thread and runs body on a driver thread
// meanwhile; then closes a capture left open by a failed check, the dialog,
// and destroys it.
template <typename Dialog>
void RunModal(Dialog *dialog, const std::function<void(Dialog &, GuiDriver &)> &body) {
    GuiDriver driver(dialog);
    std::thread thread([&] {
        driver.Settle(500);
        body(*dialog, driver);
        driver.OnUi([dialog] {
            CSnapCipWnd *capture = dialog->CaptureWindow();
            if (capture->IsModal()) capture->EndModal(wxID_CANCEL);
            dialog->EndModal(0);
            return 0;
        });
    });
    dialog->ShowModal();
    thread.join();
    dialog->Destroy();
    wxTheApp->ProcessPendingEvents();
}

// Answers the next file dialog with path, then clicks button.
void Choose(AnsweredDialog &dialog, GuiDriver &driver, int button,
            const std::filesystem::path &path);

// A fresh program folder per test, named after it, with start-up run on it
// and an empty settings table; removed afterwards.
class DialogFolderTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    std::filesystem::path folder;
};

// Saving onto a full disk or into a read-only folder: what the user has in
// memory survives, and the file on the disk keeps its previous contents whole.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <string>
#include <vector>

#include "base/text_convert.h"
#include "tests/hardening/child_process.h"
#include "trainer/app_paths.h"
#include "trainer/config_file.h"
#include "trainer/sample_library.h"
#include "training/workspace.h"
#include "vantor/ocr_args.h"

using namespace qm::base;
using namespace qm::trainer;
using namespace qm::training;
using namespace qm::vantor;

namespace {

struct DiskFault {
    const char *name;
    ChildLimits limits;
    bool readOnlyFolder;
};

// A full disk lets the first bytes through and refuses the rest, a read-only
// folder refuses even the temporary file.
const std::vector<DiskFault> &DiskFaults() {
    static const std::vector<DiskFault> faults = {
        {"disk full at once", {0, false}, false},
        {"disk full after 100 bytes", {100, false}, false},
        {"disk full after 4 KiB", {4096, false}, false},
        {"read-only folder", {-1, true}, true},
    };
    return faults;
}

// Runs the save in a child under the fault; the folder is read-only meanwhile.
int SaveUnderFault(const DiskFault &fault, const TempFolder &folder,
                   const std::function<int()> &save) {
    if (fault.readOnlyFolder) chmod(folder.Path().c_str(), 0555);
    const int result = RunInChild(fault.limits, save);
    chmod(folder.Path().c_str(), 0777);
    return result;
}

SampleTable ManySamples() {
    SampleTable table;
    for (int i = 0; i < 300; ++i) table["0" + std::to_string(i) + "$1$0.0.1$1"] = "s";
    return table;
}

// Counts the trials of one test and the files they lost, and prints both at
// its end (ctest runs every test in a process of its own).
class LossTally {
public:
    explicit LossTally(const char *what) : m_what(what) {}
    ~LossTally() {
        std::printf("failing disk, %s: %d trials, %d files lost\n", m_what, m_trials, m_lost);
    }
    LossTally(const LossTally &) = delete;
    LossTally &operator=(const LossTally &) = delete;

    void Count(bool whole) {
        ++m_trials;
        if (!whole) ++m_lost;
    }

private:
    const char *m_what;
    int m_trials = 0;
    int m_lost = 0;
};

TEST(FailingDisk, SampleFileKeepsItsContentsAndTheLibraryItsChange) {
    LossTally tally("sample file");
    for (const DiskFault &fault : DiskFaults()) {
        SCOPED_TRACE(fault.name);
        TempFolder folder;
        const std::string path = folder.File("samples.txt");
        ASSERT_TRUE(WriteSampleFile(path, ManySamples()));
        chmod(path.c_str(), 0644);
        const std::string before = ReadFileBytes(path);

        // 0: the add took effect in memory; 1: it did not.
        const int result = SaveUnderFault(fault, folder, [&] {
            SampleLibrary library;
            library.SetPath(path);
            if (!library.Load()) return 2;
            if (library.Add("0ff$1$0.0.8$8", std::string(5000, 'x')) !=
                SampleLibrary::AddResult::kAdded)
                return 3;
            const std::string *label = library.LabelOf("0ff$1$0.0.8$8");
            return label != nullptr && library.Rows().front().glyphText == "0ff$1$0.0.8$8" ? 0 : 1;
        });
        EXPECT_EQ(result, 0);
        const bool whole = ReadFileBytes(path) == before;
        tally.Count(whole);
        EXPECT_TRUE(whole);
        EXPECT_EQ(FolderEntries(folder.Path()), std::vector<std::string>{"samples.txt"});
    }
}

TEST(FailingDisk, SettingsFileKeepsItsContentsAndTheTableItsChange) {
    LossTally tally("settings file");
    for (const DiskFault &fault : DiskFaults()) {
        SCOPED_TRACE(fault.name);
        TempFolder folder;
        const std::string path = folder.File("markquill.cfg");
        ConfigTable table;
        for (int i = 0; i < 12; ++i) table["key" + std::to_string(i)] = std::string(400, 'v');
        WriteFileBytes(path, ConfigFileText(table));
        chmod(path.c_str(), 0644);
        const std::string before = ReadFileBytes(path);

        const int result = SaveUnderFault(fault, folder, [&] {
            g_configPath = AnsiToWide(path);
            g_configTable.clear();
            std::string value;
            if (GetConfigString("key0", value) != 0) return 2;
            SetConfigString("sample_path", std::string(3000, 'p'));
            return GetConfigString("sample_path", value) == 0 && value.size() == 3000 ? 0 : 1;
        });
        EXPECT_EQ(result, 0);
        const bool whole = ReadFileBytes(path) == before;
        tally.Count(whole);
        EXPECT_TRUE(whole);
        EXPECT_EQ(FolderEntries(folder.Path()), std::vector<std::string>{"markquill.cfg"});
    }
}

TEST(FailingDisk, ArgsFileKeepsItsContents) {
    LossTally tally("ocrargs");
    // The file is 40 bytes: the disk fills up before or inside it.
    const std::vector<DiskFault> faults = {
        {"disk full at once", {0, false}, false},
        {"disk full after 20 bytes", {20, false}, false},
        {"read-only folder", {-1, true}, true},
    };
    for (const DiskFault &fault : faults) {
        SCOPED_TRACE(fault.name);
        TempFolder folder;
        const std::string path = folder.File("ocrargs");
        ArgsPositions saved;
        saved.padding = 77;
        ASSERT_TRUE(WriteArgsFile(path, saved));
        chmod(path.c_str(), 0644);
        const std::string before = ReadFileBytes(path);

        const int result = SaveUnderFault(fault, folder, [&] {
            ArgsPositions changed;
            changed.padding = 12;
            return WriteArgsFile(path, changed) ? 1 : 0;  // the save must report failure
        });
        EXPECT_EQ(result, 0);
        const bool whole = ReadFileBytes(path) == before;
        tally.Count(whole);
        EXPECT_TRUE(whole);
        ArgsPositions read;
        EXPECT_TRUE(ReadArgsFile(path, read));
        EXPECT_EQ(read.padding, 77);
        EXPECT_EQ(FolderEntries(folder.Path()), std::vector<std::string>{"ocrargs"});
    }
}

// The trained file copied to the destination the user chose: an earlier file
// there stays whole when the copy fails, and the copy reports the failure.
TEST(FailingDisk, DestinationKeepsTheEarlierTrainedFile) {
    LossTally tally("destination");
    for (const DiskFault &fault : DiskFaults()) {
        SCOPED_TRACE(fault.name);
        TempFolder workspace;
        TempFolder folder;
        const std::string trained = workspace.File("tmp.traineddata");
        WriteFileBytes(trained, std::string(200000, 't'));
        chmod(trained.c_str(), 0644);
        const std::string destination = folder.File("mine.traineddata");
        WriteFileBytes(destination, std::string(50000, 'e'));
        chmod(destination.c_str(), 0644);

        const int result = SaveUnderFault(
            fault, folder, [&] { return CopyFileReplacing(trained, destination) ? 1 : 0; });
        EXPECT_EQ(result, 0);
        const bool whole = ReadFileBytes(destination) == std::string(50000, 'e');
        tally.Count(whole);
        EXPECT_TRUE(whole);
        EXPECT_EQ(FolderEntries(folder.Path()), std::vector<std::string>{"mine.traineddata"});
    }
}

}  // namespace

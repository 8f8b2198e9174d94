// A folder where a file is expected (a hand-edited setting, a typed name):
// it reads as a missing file, quickly, and nothing is written into its place.
#include <gtest/gtest.h>

#include <string>

#include "base/text_convert.h"
#include "base/whole_file.h"
#include "imaging/picture_file.h"
#include "tests/support/temp_folder.h"
#include "trainer/app_paths.h"
#include "trainer/config_file.h"
#include "trainer/sample_library.h"
#include "vantor/ocr_args.h"

using namespace qm::base;
using namespace qm::imaging;
using namespace qm::trainer;
using namespace qm::vantor;

namespace {

// A folder opens for reading on POSIX and reports the largest possible size;
// reading it allocated that size, or gave up only by an exception.
TEST(FolderPaths, ReadAsMissingFiles) {
    TempFolder folder;
    EXPECT_EQ(ReadWholeFile(folder.Path()), "");

    SampleLibrary library;
    library.SetPath(folder.Path());
    EXPECT_FALSE(library.Load());
    EXPECT_EQ(library.Add("01$1$0.0.1$1", "a"), SampleLibrary::AddResult::kAdded);
    EXPECT_EQ(library.Samples().size(), 1u);  // kept in memory; the folder stays a folder

    const std::wstring savedPath = g_configPath;
    g_configPath = AnsiToWide(folder.Path());
    {
        std::lock_guard<std::mutex> lock(g_configLock);
        g_configTable.clear();
    }
    std::string value;
    EXPECT_EQ(GetConfigString("thpos", value), -1);
    EXPECT_EQ(GetConfigInt("thpos", 150), 150);
    SetConfigString("thpos", "1");
    EXPECT_EQ(GetConfigInt("thpos", 150), 1);
    {
        std::lock_guard<std::mutex> lock(g_configLock);
        g_configTable.clear();
    }
    g_configPath = savedPath;

    ArgsPositions positions;
    EXPECT_FALSE(ReadArgsFile(folder.Path(), positions));
    EXPECT_FALSE(WriteArgsFile(folder.Path(), positions));

    PicturePixels pixels;
    EXPECT_FALSE(LoadPictureFile(folder.Path(), pixels));
    EXPECT_TRUE(FolderEntries(folder.Path()).empty());
}

}  // namespace

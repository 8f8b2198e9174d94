// Start-up paths and environment on a temporary program folder.
#include "trainer/app_paths.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <string>

#include "base/text_convert.h"

using namespace qm::base;
using namespace qm::trainer;

namespace {

// The result of mkdir is not looked at, since the folder may be left from an earlier run. The name
// comes back without a trailing slash, and tests add one where they need it.
std::string MakeProgramFolder(const std::string &name) {
    const std::string folder = testing::TempDir() + name;
    mkdir(folder.c_str(), 0755);
    return folder;
}

bool IsFolder(const std::string &path) {
    // The word struct is needed because stat is also the name of the function called below.
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

std::string CurrentFolder() {
    char buffer[4096];
    return getcwd(buffer, sizeof buffer) != nullptr ? std::string(buffer) : std::string();
}

}  // namespace

TEST(InitEnvironment, DerivesEveryPathFromTheProgramFolder) {
    // The space and the non-ASCII letters send the path through both text conversions.
    const std::string folder = MakeProgramFolder("prog folder 程序");
    // A known search path makes the exact comparison below possible on any machine.
    setenv("PATH", "/usr/bin:/bin", 1);
    InitEnvironmentFor(AnsiToWide(folder));
    const std::string app = folder + "/";
    EXPECT_EQ(WideToAnsi(g_appDir), app);
    EXPECT_EQ(WideToAnsi(g_configPath), app + "markquill.cfg");
    EXPECT_EQ(WideToAnsi(g_tmpDir), app + "tmp");
    EXPECT_EQ(WideToAnsi(g_tessdataDir), app + "tessdata");
    EXPECT_TRUE(IsFolder(app + "tmp"));
    EXPECT_TRUE(IsFolder(app + "tessdata"));
    EXPECT_EQ(std::string(getenv("TESSDATA_PREFIX")), app + "bin/tessdata");
    // The program's folders are appended, so the system's own programs are still found first. The
    // program folder keeps its trailing slash here.
    EXPECT_EQ(std::string(getenv("PATH")), "/usr/bin:/bin:" + app + "bin:" + app);
    char real[4096];
    // getcwd reports the path with symbolic links resolved, and the temp folder may itself be
    // reached through one, so the expected path is resolved as well.
    ASSERT_NE(realpath(folder.c_str(), real), nullptr);
    EXPECT_EQ(CurrentFolder(), std::string(real));
}

TEST(InitEnvironment, TrailingSeparatorIsNotDoubled) {
    const std::string folder = MakeProgramFolder("trailing");
    InitEnvironmentFor(AnsiToWide(folder + "/"));
    EXPECT_EQ(WideToAnsi(g_configPath), folder + "/markquill.cfg");
    // For the root folder the separator is the whole path, so it must be neither dropped nor
    // doubled.
    InitEnvironmentFor(L"/");
    EXPECT_EQ(WideToAnsi(g_configPath), "/markquill.cfg");
}

TEST(InitEnvironment, NoSearchPathStartsWithTheSeparator) {
    const std::string folder = MakeProgramFolder("nopath");
    unsetenv("PATH");
    InitEnvironmentFor(AnsiToWide(folder));
    // The colon is written even when there was no search path before it.
    EXPECT_EQ(std::string(getenv("PATH")), ":" + folder + "/bin:" + folder + "/");
    // The environment belongs to the whole process, so later tests get a usable search path back.
    setenv("PATH", "/usr/bin:/bin", 1);
}

TEST(InitEnvironment, ExistingFoldersAndTheirContentsStay) {
    const std::string folder = MakeProgramFolder("existing");
    mkdir((folder + "/tmp").c_str(), 0755);
    mkdir((folder + "/tessdata").c_str(), 0755);
    std::ofstream(folder + "/tmp/keep.txt") << "kept";
    std::ofstream(folder + "/tessdata/x.traineddata") << "model";
    InitEnvironmentFor(AnsiToWide(folder));
    std::ifstream keep(folder + "/tmp/keep.txt"), model(folder + "/tessdata/x.traineddata");
    std::string a, b;
    keep >> a;
    model >> b;
    EXPECT_EQ(a, "kept");
    EXPECT_EQ(b, "model");
}

TEST(TextConvert, RoundTripsAndReplacesBrokenSequences) {
    // One, two, three and four byte sequences followed by a plain letter. The four byte one
    // becomes a single wide character, which needs a 32-bit wchar_t as on Linux.
    const std::string utf8 = "a\xC3\xA9\xE4\xB8\xAD\xF0\x9F\x98\x80z";
    const std::wstring wide = AnsiToWide(utf8);
    EXPECT_EQ(wide, std::wstring(L"a\u00e9\u4e2d") + static_cast<wchar_t>(0x1F600) + L"z");
    EXPECT_EQ(WideToAnsi(wide), utf8);
    // In these cases each byte of a broken sequence gives its own replacement character: the cut
    // E4 B8 gives two and the surrogate gives three. Reading resumes right after, so the letter
    // following FF survives. That literal is split because the a would otherwise be read as a hex
    // digit.
    const struct {
        std::string in;
        std::wstring out;
    } broken[] = {{"\xC3", L"\uFFFD"},
                  {"\xE4\xB8", L"\uFFFD\uFFFD"},
                  {"\xC0\x80", L"\uFFFD\uFFFD"},            // overlong
                  {"\xED\xA0\x80", L"\uFFFD\uFFFD\uFFFD"},  // surrogate
                  {"\xFF"
                   "a",
                   L"\uFFFDa"}};
    for (const auto &c : broken) EXPECT_EQ(AnsiToWide(c.in), c.out);
}

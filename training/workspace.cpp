/*
 * Builds the narrow paths of the workspace and tool folders and does the file work on them. The
 * path functions only join text and touch no disk, except ReadBackFolder, which also makes its
 * folder. Failures are reported as false or, when deleting and making folders, dropped without an
 * exception.
 */
#include "training/workspace.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

#include "base/atomic_file.h"
#include "base/platform_env.h"
#include "base/text_convert.h"
#include "trainer/app_paths.h"
#include "training/tool_process.h"

namespace qm::training {

namespace fs = std::filesystem;

namespace {

std::string Separator() {
    return base::WideToAnsi(std::wstring(1, base::platform::kPathSeparator));
}

}  // namespace

std::string TmpPath(const std::string &name) {
    return base::WideToAnsi(trainer::g_tmpDir) + Separator() + name;
}

std::string BinPath(const std::string &name) {
    // g_appDir ends with a separator already; the doubled one names the same folder.
    return base::WideToAnsi(trainer::g_appDir) + Separator() + "bin" + Separator() + name;
}

std::string BaseModelPath(const std::string &language) {
    return base::WideToAnsi(trainer::g_appDir) + Separator() + "bin" + Separator() + "tessdata" +
           Separator() + language + ".traineddata";
}

// No separator is added, because g_appDir already ends with one.
std::string AppPath(const std::string &name) {
    return base::WideToAnsi(trainer::g_appDir) + name;
}

std::string ToolPath(const std::string &tool) {
    return BinPath(tool + platform::kProgramSuffix);
}

std::string NativeSeparators(std::string path) {
    const char separator = Separator()[0];
    for (char &c : path)
        if (c == '\\') c = separator;
    return path;
}

// The attempt to open the file tells a readable file from one that merely exists; an empty file
// counts as existing.
bool FileExists(const std::string &path) {
    std::error_code ec;
    if (!fs::is_regular_file(fs::path(path), ec)) return false;
    std::FILE *file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) return false;
    std::fclose(file);
    return true;
}

void DeleteFolderTree(const std::string &folder) {
    std::error_code ec;
    fs::remove_all(fs::path(folder), ec);
}

void MakeFolder(const std::string &folder) {
    std::error_code ec;
    fs::create_directory(fs::path(folder), ec);
}

// This also removes the "job.running" mark by which WorkspaceLock::ClaimWorkspace recognises
// leftovers, and the read-back folder. Errors are dropped, so a file that cannot be deleted may
// remain.
void EmptyWorkspace() {
    const std::string workspace = base::WideToAnsi(trainer::g_tmpDir);
    DeleteFolderTree(workspace);
    MakeFolder(workspace);
}

// Only this one level is made, so the workspace itself must exist already.
std::string ReadBackFolder() {
    const std::string folder = TmpPath("readback");
    MakeFolder(folder);
    return folder;
}

bool MoveFileNoReplace(const std::string &from, const std::string &to) {
    std::error_code ec;
    // On POSIX systems a rename replaces an existing file, hence the test beforehand.
    // symlink_status does not follow links, so a link whose target is gone also counts as
    // existing.
    if (fs::exists(fs::symlink_status(fs::path(to), ec))) return false;
    fs::rename(fs::path(from), fs::path(to), ec);
    return !ec;
}

bool CopyFileReplacing(const std::string &from, const std::string &to) {
    // Through a temporary file and a rename: on a full disk or in a read-only
    // folder the user's previous file at `to` stays whole.
    std::ifstream in(from, std::ios::binary);
    if (!in) return false;
    // The extra parentheses around the first iterator keep this from being read as a function
    // declaration. The whole source is in memory before the destination is touched.
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return false;
    return base::ReplaceFileContents(to, bytes);
}

bool WriteWholeFile(const std::string &path, const std::string &bytes) {
    std::FILE *file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) return false;
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // fclose stands first so that the file is closed even after a short write; its own result
    // counts too, since buffered bytes may fail only then.
    return std::fclose(file) == 0 && written;
}

}  // namespace qm::training

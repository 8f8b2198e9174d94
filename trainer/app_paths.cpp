/*
 * Turns one program folder into the absolute or relative paths the trainer works with, creates its
 * working folders, and adjusts the process environment and current directory to match. Everything
 * is built on g_appDir, so that is settled first, ending in a separator.
 */
#include "trainer/app_paths.h"

#include "base/platform_env.h"

namespace qm::trainer {

std::wstring g_appDir;
std::wstring g_configPath;
std::wstring g_tmpDir;
std::wstring g_tessdataDir;
std::mutex g_configLock;

bool AppendToPath(const std::wstring &folder) {
    std::wstring value = base::platform::GetEnv(base::platform::kSearchVariable);
    value += base::platform::kSearchSeparator;
    value += folder;
    return base::platform::SetEnv(base::platform::kSearchVariable, value);
}

void InitEnvironmentFor(const std::wstring &programFolder) {
    g_appDir = programFolder;
    // back() is undefined on an empty string, so emptiness is tested first; an empty folder
    // therefore becomes a lone separator.
    if (g_appDir.empty() || g_appDir.back() != base::platform::kPathSeparator)
        g_appDir += base::platform::kPathSeparator;
    g_configPath = g_appDir + L"markquill.cfg";
    g_tmpDir = g_appDir + L"tmp";
    base::platform::MakeFolder(g_tmpDir);  // an existing folder is the usual case
    const std::wstring toolDir = g_appDir + L"bin";
    const std::wstring toolDataDir = toolDir + base::platform::kPathSeparator + L"tessdata";
    g_tessdataDir = g_appDir + L"tessdata";
    base::platform::MakeFolder(g_tessdataDir);
    base::platform::SetEnv(L"TESSDATA_PREFIX", toolDataDir);
    // Both folders go to the end of the search path, so entries already there win, and the bin
    // folder is searched before the program folder.
    AppendToPath(toolDir);
    AppendToPath(g_appDir);
    base::platform::SetCurrentFolder(g_appDir);
}

void InitEnvironment() {
    const std::wstring folder = base::platform::ExecutableFolder();
    InitEnvironmentFor(folder.empty() ? std::wstring(L".") : folder);
}

}  // namespace qm::trainer

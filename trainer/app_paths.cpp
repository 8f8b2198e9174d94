#include "app_paths.h"

#include "platform_env.h"

std::wstring g_appDir;
std::wstring g_configPath;
std::wstring g_tmpDir;
std::wstring g_tessdataDir;
std::mutex g_configLock;

bool AppendToPath(const std::wstring &folder) {
    std::wstring value = platform::GetEnv(platform::kSearchVariable);
    value += platform::kSearchSeparator;
    value += folder;
    return platform::SetEnv(platform::kSearchVariable, value);
}

void InitEnvironmentFor(const std::wstring &programFolder) {
    g_appDir = programFolder;
    if (g_appDir.empty() || g_appDir.back() != platform::kPathSeparator)
        g_appDir += platform::kPathSeparator;
    g_configPath = g_appDir + L"markquill.cfg";
    g_tmpDir = g_appDir + L"tmp";
    platform::MakeFolder(g_tmpDir);  // an existing folder is the usual case
    const std::wstring toolDir = g_appDir + L"bin";
    const std::wstring toolDataDir = toolDir + platform::kPathSeparator + L"tessdata";
    g_tessdataDir = g_appDir + L"tessdata";
    platform::MakeFolder(g_tessdataDir);
    platform::SetEnv(L"TESSDATA_PREFIX", toolDataDir);
    AppendToPath(toolDir);
    AppendToPath(g_appDir);
    platform::SetCurrentFolder(g_appDir);
}

void InitEnvironment() {
    const std::wstring folder = platform::ExecutableFolder();
    InitEnvironmentFor(folder.empty() ? std::wstring(L".") : folder);
}

// Program folder, workspace paths and the process environment of the trainer.
#pragma once

#include <mutex>
#include <string>

namespace qm::trainer {

// Set once by InitEnvironment before any window exists; read-only afterwards.
extern std::wstring g_appDir;       // program folder, ends with the separator
extern std::wstring g_configPath;   // g_appDir + "markquill.cfg"
extern std::wstring g_tmpDir;       // g_appDir + "tmp", no trailing separator
extern std::wstring g_tessdataDir;  // g_appDir + "tessdata"
// Guards the configuration table, nothing else.
extern std::mutex g_configLock;

// Prepares paths, folders, environment and current directory from the folder
// of the running executable.
void InitEnvironment();

// The same for a given program folder (with or without trailing separator).
void InitEnvironmentFor(const std::wstring &programFolder);

// Appends the search-path separator and folder to the search path variable;
// an absent variable counts as empty. Returns whether the variable was set.
bool AppendToPath(const std::wstring &folder);

}  // namespace qm::trainer

// Process and file-system services that differ between platforms.
#pragma once

#include <string>

namespace qm::base {

namespace platform {

extern const wchar_t kPathSeparator;    // between folders of a path
extern const wchar_t kSearchSeparator;  // between entries of the search path
extern const wchar_t *const kSearchVariable;

// Folder of the running executable, without trailing separator; empty on failure.
std::wstring ExecutableFolder();
// Value of an environment variable; empty when absent.
std::wstring GetEnv(const std::wstring &name);
bool SetEnv(const std::wstring &name, const std::wstring &value);
bool MakeFolder(const std::wstring &path);
bool SetCurrentFolder(const std::wstring &path);
unsigned long ProcessId();
// Whether a process of that id exists; one we may not look at counts as running.
bool ProcessRuns(unsigned long pid);

}  // namespace platform

}  // namespace qm::base

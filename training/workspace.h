// Paths of the training workspace and the tool folder, and the few file
// operations the training job needs. All paths are narrow (ANSI) text built
// from the start-up folders g_appDir and g_tmpDir.
#pragma once

#include <string>

namespace qm::training {

// A file in the workspace folder: g_tmpDir, separator, name.
std::string TmpPath(const std::string &name);
// A file in the tool folder: g_appDir, separator, "bin", separator, name.
std::string BinPath(const std::string &name);
// A base model shipped with the tools: the tool folder's tessdata/<language>.traineddata.
std::string BaseModelPath(const std::string &language);
// A file directly in the program folder, the tools' current directory.
std::string AppPath(const std::string &name);
// A training program of the tool folder, with the platform's program ending.
std::string ToolPath(const std::string &tool);
// A relative path written with "\" as in the tools' command lines, in the
// platform's separator.
std::string NativeSeparators(std::string path);

// True for an existing file (not a folder) that can be opened for reading.
bool FileExists(const std::string &path);
// Deletes the folder with everything in it; links are removed, never followed.
void DeleteFolderTree(const std::string &folder);
// Makes the folder (its parents must exist); an existing one is fine.
void MakeFolder(const std::string &folder);
// Deletes the workspace folder g_tmpDir with everything in it and makes it again, empty.
void EmptyWorkspace();
// The workspace folder a read-back copies its trained file into, made when missing.
std::string ReadBackFolder();
// Renames a file; fails when the target exists.
bool MoveFileNoReplace(const std::string &from, const std::string &to);
// Deletes `to` (missing is fine), then copies `from` there.
bool CopyFileReplacing(const std::string &from, const std::string &to);
// Creates or truncates the file and writes the bytes; false when that fails.
bool WriteWholeFile(const std::string &path, const std::string &bytes);

}  // namespace qm::training

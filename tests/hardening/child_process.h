// Running a piece of a test in a forked child: to kill it at a random moment,
// or to give it a full disk or a read-only folder without touching the test
// process itself.
#pragma once

#include <functional>
#include <string>
#include <vector>

// Limits the child runs under.
struct ChildLimits {
    long long maxFileBytes = -1;  // >= 0: writes beyond this size fail as on a full disk
    bool dropPrivileges = false;  // root becomes "nobody", so folder modes bind it
};

// Runs `body` in a child with the limits and returns its exit code (the
// body's result), or -1 when the child did not exit normally.
int RunInChild(const ChildLimits &limits, const std::function<int()> &body);

// Starts `body` in a child that runs until killed; returns its process id.
int StartChild(const std::function<void()> &body);
// Kills a child with SIGKILL and reaps it.
void KillChild(int pid);

// A fresh folder under the system's temporary folder, removed by the destructor.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder &) = delete;
    TempFolder &operator=(const TempFolder &) = delete;
    const std::string &Path() const { return m_path; }
    std::string File(const std::string &name) const { return m_path + "/" + name; }

private:
    std::string m_path;
};

std::string ReadFileBytes(const std::string &path);
void WriteFileBytes(const std::string &path, const std::string &bytes);
// Names in a folder other than "." and "..", sorted.
std::vector<std::string> FolderEntries(const std::string &path);

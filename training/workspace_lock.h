// One training job at a time per program folder. Two jobs there (two
// windows, or a window and quillmark-cli) share the workspace: each empties
// it when it ends and both write the same file names, so one would fail or
// copy the other's trained file as its own.
#pragma once

#include <cstdint>
#include <string>

namespace qm::training {

namespace platform {

// A lock held on the file (created when missing) that no other holder can
// take until it is released or its process ends; -1 when another holder has
// it, -2 when the file cannot be opened.
intptr_t TakeFileLock(const std::string &path);
void ReleaseFileLock(intptr_t lock);

}  // namespace platform

// The program folder's "tmp.lock", held for the life of the object and of
// the tools started meanwhile.
class WorkspaceLock {
public:
    enum class State { kHeld, kBusy, kNoLockFile };

    WorkspaceLock();
    ~WorkspaceLock();
    WorkspaceLock(const WorkspaceLock &) = delete;
    WorkspaceLock &operator=(const WorkspaceLock &) = delete;

    State state() const { return m_state; }

    // With the lock held: empties the workspace when the job before left it
    // without finishing (its process ended first: the window was closed, or
    // the program killed), whose files would pass for this job's, and marks it
    // as in use until the job empties it. True when leftovers were removed.
    bool ClaimWorkspace() const;

private:
    intptr_t m_lock = -2;
    State m_state = State::kNoLockFile;
};

}  // namespace qm::training

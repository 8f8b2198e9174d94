#include "training/workspace_lock.h"

#include "training/workspace.h"

namespace qm::training {

WorkspaceLock::WorkspaceLock() : m_lock(platform::TakeFileLock(AppPath("tmp.lock"))) {
    m_state = m_lock >= 0 ? State::kHeld : m_lock == -1 ? State::kBusy : State::kNoLockFile;
}

namespace {
// Lies in the workspace while a job uses it; the job's end empties the workspace.
const char *const kInUse = "job.running";
}  // namespace

bool WorkspaceLock::ClaimWorkspace() const {
    if (m_state != State::kHeld) return false;
    const bool leftovers = FileExists(TmpPath(kInUse));
    if (leftovers) EmptyWorkspace();
    WriteWholeFile(TmpPath(kInUse), "");
    return leftovers;
}

WorkspaceLock::~WorkspaceLock() {
    if (m_lock >= 0) platform::ReleaseFileLock(m_lock);
}

}  // namespace qm::training

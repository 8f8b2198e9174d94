#include "training/workspace_lock.h"

#include "training/workspace.h"

namespace qm::training {

WorkspaceLock::WorkspaceLock() : m_lock(platform::TakeFileLock(AppPath("tmp.lock"))) {
    m_state = m_lock >= 0 ? State::kHeld : m_lock == -1 ? State::kBusy : State::kNoLockFile;
}

WorkspaceLock::~WorkspaceLock() {
    if (m_lock >= 0) platform::ReleaseFileLock(m_lock);
}

}  // namespace qm::training

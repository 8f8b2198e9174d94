// Running a piece of a test in a forked child: to kill it at a random moment,
// or to give it a full disk or a read-only folder without touching the test
// process itself.
#pragma once

#include <functional>

#include "tests/support/temp_folder.h"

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

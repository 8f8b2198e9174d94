// The whole of vantor-cli, for its program to call.
#pragma once

namespace qm::vantor {

// argv as main receives it; the exit status: 0 with the JSON printed, 1 for an unreadable
// picture or unusable models, 2 for a wrong command line.
int RunCli(int argc, char **argv);

}  // namespace qm::vantor

// vantor-cli: the tester's engine call on a picture file, for scripts and checks.
#include "vantor/cli_run.h"

int main(int argc, char **argv) {
    return qm::vantor::RunCli(argc, argv);
}

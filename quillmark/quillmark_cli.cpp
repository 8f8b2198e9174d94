// quillmark-cli: the trainer's work without windows, for scripts and batches.
#include "quillmark/cli_command.h"

int main(int argc, char **argv) {
    return qm::quillmark::RunCli(argc, argv);
}

// The table of quillmark-cli's subcommands and the program around them.
#include <cstdio>
#include <opencv2/core/utils/logger.hpp>
#include <string>
#include <vector>

#include "quillmark/cli_command.h"

namespace qm::quillmark {

namespace {

// The caller picks the stream: stdout for help that was asked for, stderr after a wrong command
// line.
void PrintUsage(std::FILE *out) {
    std::fprintf(out, "usage:\n");
    for (const CliCommand &command : CliCommands())
        std::fprintf(out, "  quillmark-cli %s %s\n", command.name, command.usage);
}

}  // namespace

const std::vector<CliCommand> &CliCommands() {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid. An entry added here appears in the usage text and can be run by RunCli without
    // further changes.
    static const std::vector<CliCommand> commands = {SplitCommand(),     LabelCommand(),
                                                     ProposeCommand(),   TrainCommand(),
                                                     RecognizeCommand(), EvaluateCommand()};
    return commands;
}

int RunCli(int argc, char **argv) {
    // Unreadable pictures are reported by the command itself, once.
    cv::utils::logging::setLogLevel(cv::utils::logging::LOG_LEVEL_ERROR);
    if (argc < 2) {
        PrintUsage(stderr);
        return 2;
    }
    const std::string name = argv[1];
    if (name == "help" || name == "--help" || name == "-h") {
        PrintUsage(stdout);
        return 0;
    }
    // Since argc is at least 2 here, argv + 2 is at most argv + argc; a subcommand given alone
    // gets an empty list.
    for (const CliCommand &command : CliCommands()) {
        if (name == command.name)
            return command.run(std::vector<std::string>(argv + 2, argv + argc));
    }
    std::fprintf(stderr, "quillmark-cli: unknown command %s\n", name.c_str());
    PrintUsage(stderr);
    return 2;
}

}  // namespace qm::quillmark

// Subcommands of quillmark-cli and their option parsing. Each subcommand
// lives in a source file of its own and is listed in cli_commands.cpp.
#pragma once

#include <string>
#include <vector>

#include "imaging/picture_model.h"

namespace qm::quillmark {

// Runs a subcommand with the arguments after its name; the exit status.
using CliRun = int (*)(const std::vector<std::string> &args);

struct CliCommand {
    const char *name;
    const char *usage;  // one line: the arguments after the name
    CliRun run;
};

// Every subcommand, in the order of the usage text.
const std::vector<CliCommand> &CliCommands();

CliCommand SplitCommand();
CliCommand TrainCommand();
CliCommand RecognizeCommand();
CliCommand LabelCommand();
CliCommand EvaluateCommand();
CliCommand ProposeCommand();

// The whole program: argv[1] names the subcommand; the exit status.
int RunCli(int argc, char **argv);

// Options of the form "--name value" and bare flags "--name".
class CliOptions {
public:
    // False (with `error` set) for an argument that is not an option or an
    // option in `valued` without its value.
    bool Parse(const std::vector<std::string> &args, const std::vector<std::string> &valued,
               const std::vector<std::string> &flags, std::string &error);
    bool Has(const std::string &name) const;
    std::string Value(const std::string &name) const;
    // The value as a whole decimal integer, `fallback` when the option is
    // absent; false for a value that is not such an integer.
    bool Int(const std::string &name, int fallback, int &out) const;

private:
    std::vector<std::pair<std::string, std::string>> m_values;
};

// The whole file, zero bytes included; false when it cannot be opened or read.
bool ReadCliFile(const std::string &path, std::string &bytes);

// "WIDTHxHEIGHT", both greater than 0: the value of --view.
bool ParseViewSize(const std::string &text, int &width, int &height);
// "left,top,right,bottom": the value of --range.
bool ParseRange(const std::string &text, imaging::ViewRect &range);

}  // namespace qm::quillmark

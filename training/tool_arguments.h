// A tool's arguments in two forms: the argument text, which is what is logged
// (and the command line where the platform takes one), and the argument list
// that the child receives. A filler (a path, a language) stays one argument
// even when it holds blanks, so a program folder with spaces works.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace qm::training {

class ToolArguments {
public:
    ToolArguments() = default;

    // Fills every "%s" and "%d" of `format`, in order, with the next filler
    // ("%d" fillers are given as decimal text); blanks of the format separate
    // the arguments.
    static ToolArguments Format(const std::string &format, const std::vector<std::string> &fillers);
    // A plain argument text, split at blanks.
    static ToolArguments Split(const std::string &text);

    const std::string &Text() const { return text_; }
    std::vector<std::string> List() const;
    // The first `bytes` bytes of the text and the arguments within them; an
    // argument cut by the limit keeps its bytes before it.
    ToolArguments Limited(size_t bytes) const;

private:
    std::string text_;
    std::vector<std::pair<size_t, size_t>> spans_;  // each argument: begin, end in text_
};

}  // namespace qm::training

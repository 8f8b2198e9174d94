/*
 * Turns the arguments of a subcommand into options and values and reads whole files for it. Parse
 * checks each name against the caller's lists and stores the pairs in m_values, where Has, Value
 * and Int look them up, so it has to run first. Int, ParseViewSize and ParseRange accept a text
 * only when it is used up to its last character.
 */
#include "quillmark/cli_command.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace qm::quillmark {

bool CliOptions::Parse(const std::vector<std::string> &args, const std::vector<std::string> &valued,
                       const std::vector<std::string> &flags, std::string &error) {
    m_values.clear();
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string &arg = args[i];
        const bool isValued = std::find(valued.begin(), valued.end(), arg) != valued.end();
        const bool isFlag = std::find(flags.begin(), flags.end(), arg) != flags.end();
        if (!isValued && !isFlag) {
            error = "unknown argument: " + arg;
            return false;
        }
        if (isFlag) {
            m_values.emplace_back(arg, std::string());
            continue;
        }
        if (i + 1 >= args.size()) {
            error = "missing value after " + arg;
            return false;
        }
        // The next argument is taken as the value whatever it looks like, so -5 reaches Int as a
        // number.
        m_values.emplace_back(arg, args[++i]);
    }
    return true;
}

bool CliOptions::Has(const std::string &name) const {
    for (const auto &entry : m_values)
        if (entry.first == name) return true;
    return false;
}

// Gives an empty string both for an absent option and for an empty value; Has tells them apart.
std::string CliOptions::Value(const std::string &name) const {
    std::string value;
    for (const auto &entry : m_values)  // the last one given counts
        if (entry.first == name) value = entry.second;
    return value;
}

bool CliOptions::Int(const std::string &name, int fallback, int &out) const {
    if (!Has(name)) {
        out = fallback;
        return true;
    }
    const std::string text = Value(name);
    // strtol would read an empty text as 0 and pass the test below.
    if (text.empty()) return false;
    char *end = nullptr;
    errno = 0;
    const long value = std::strtol(text.c_str(), &end, 10);
    // The INT limits matter where long is wider than int. On failure out keeps its old value.
    if (errno != 0 || *end != '\0' || value < INT_MIN || value > INT_MAX) return false;
    out = static_cast<int>(value);
    return true;
}

bool ReadCliFile(const std::string &path, std::string &bytes) {
    std::ifstream file(path, std::ios::binary);
    if (!file) return false;
    std::ostringstream text;
    text << file.rdbuf();
    if (file.bad()) return false;
    bytes = text.str();
    return true;
}

bool ParseViewSize(const std::string &text, int &width, int &height) {
    int consumed = 0;
    // %n is not counted in the result, hence 2. "800x600px" stops after 7 of 9 characters and is
    // refused.
    return std::sscanf(text.c_str(), "%dx%d%n", &width, &height, &consumed) == 2 &&
           consumed == static_cast<int>(text.size()) && width > 0 && height > 0;
}

bool ParseRange(const std::string &text, imaging::ViewRect &range) {
    int consumed = 0;
    // Numbers are stored as they match, so range may be partly changed when this returns false.
    return std::sscanf(text.c_str(), "%d,%d,%d,%d%n", &range.left, &range.top, &range.right,
                       &range.bottom, &consumed) == 4 &&
           consumed == static_cast<int>(text.size());
}

}  // namespace qm::quillmark

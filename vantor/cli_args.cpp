/*
 * Turns the argument list into a CliRequest. The defaults go in first and each option then
 * overwrites its own field, so a repeated option takes its last value. Parsing stops at the first
 * unusable argument with a message in `error`, and the request may be partly filled by then. The
 * pixel fields are left null and zero for the caller to set.
 */
#include "vantor/cli_args.h"

#include <cerrno>
#include <cstdlib>

namespace qm::vantor {

namespace {

// Accepts a whole number with nothing after it and leaves `out` alone otherwise: "12" passes,
// "12x" stops at the x and fails.
bool ParseInt(const std::string &text, std::int32_t &out) {
    char *end = nullptr;
    // strtol sets errno on overflow but never clears it, so an older error would spoil the check.
    errno = 0;
    const long value = std::strtol(text.c_str(), &end, 10);
    // Empty text needs its own test because `end` then points at the terminator as after a good
    // number. The limits matter where long has 64 bits; with 32 bits errno catches the overflow.
    if (text.empty() || *end != '\0' || errno != 0 || value < -2147483647L - 1 ||
        value > 2147483647L)
        return false;
    out = static_cast<std::int32_t>(value);
    return true;
}

bool ParseFloat(const std::string &text, float &out) {
    char *end = nullptr;
    errno = 0;
    const float value = std::strtof(text.c_str(), &end);
    if (text.empty() || *end != '\0' || errno != 0) return false;
    out = value;
    return true;
}

bool ParseFlag(const std::string &text, bool &out) {
    if (text != "0" && text != "1") return false;
    out = text == "1";
    return true;
}

}  // namespace

bool ParseCliArgs(const std::vector<std::string> &arguments, CliRequest &request,
                  std::string &error) {
    const ArgsPositions defaults;
    OcrArgs &args = request.args;
    args = OcrArgs{};
    // Sets padding 50, boxscore 0.6, boxthresh 0.3, clipratio 2.0 and both flags on; the "0" text
    // makes maxsidelen 0.
    CollectArgs(args, defaults, "0");
    request.image.clear();
    request.timings = false;
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string &name = arguments[i];
        if (name == "--timings") {
            request.timings = true;
            continue;
        }
        // Only a leading "--" marks an option, so "-x" is taken as the image name.
        if (name.rfind("--", 0) != 0) {
            if (!request.image.empty()) {
                error = "more than one image: " + name;
                return false;
            }
            request.image = name;
            continue;
        }
        if (i + 1 >= arguments.size()) {
            error = "missing value after " + name;
            return false;
        }
        // The next argument is used up whatever it looks like: "--padding --timings" fails with a
        // bad value for --padding.
        const std::string &value = arguments[++i];
        bool ok = false;
        if (name == "--maxsidelen")
            ok = ParseInt(value, args.maxsidelen);
        else if (name == "--padding")
            ok = ParseInt(value, args.padding);
        else if (name == "--boxscore")
            ok = ParseFloat(value, args.boxscore);
        else if (name == "--boxthresh")
            ok = ParseFloat(value, args.boxthresh);
        else if (name == "--clipratio")
            ok = ParseFloat(value, args.clipratio);
        else if (name == "--anglevote")
            ok = ParseFlag(value, args.anglevote);
        else if (name == "--directiondetect")
            ok = ParseFlag(value, args.directiondetect);
        else {
            error = "unknown option " + name;
            return false;
        }
        if (!ok) {
            error = "bad value for " + name + ": " + value;
            return false;
        }
    }
    if (request.image.empty()) {
        error = "no image given";
        return false;
    }
    return true;
}

}  // namespace qm::vantor

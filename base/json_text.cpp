// The one user of jsoncpp's older reader interface, which the settings and
// sample files are defined by.
#include "base/json_text.h"

#include <json/json.h>

#include <exception>
#include <memory>

namespace qm::base {

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"

bool ParseJsonText(const std::string &text, Json::Value &root) {
    std::string error;
    return ParseJsonText(text, root, error);
}

bool ParseJsonText(const std::string &text, Json::Value &root, std::string &error) {
    // The reader throws instead of reporting an error for nesting deeper than
    // its stack limit (1000); such a file is as unreadable as a syntax error.
    try {
        Json::Reader reader;
        if (reader.parse(text, root)) return true;
        error = reader.getFormattedErrorMessages();
        return false;
    } catch (const std::exception &exception) {
        root = Json::Value();
        error = exception.what();
        return false;
    }
}

#pragma GCC diagnostic pop

std::string StyledJsonText(const Json::Value &value) {
    // The styled writer's layout, but with string bytes kept as they are:
    // jsoncpp's StyledWriter turns every non-ASCII byte into a \u escape and
    // garbles bytes that are not UTF-8, which would change stored labels.
    Json::StreamWriterBuilder builder;
    builder["indentation"] = "   ";
    builder["commentStyle"] = "None";
    builder["emitUTF8"] = true;
    builder["enableYAMLCompatibility"] = false;
    builder["dropNullPlaceholders"] = false;
    return Json::writeString(builder, value) + "\n";
}

}  // namespace qm::base

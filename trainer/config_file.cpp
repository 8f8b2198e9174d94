/*
 * Keeps the settings table in memory and mirrors it to a JSON file. Lookups load the file while
 * the table is still empty, turning each member into text; sets change the table and then rewrite
 * the file from it. The string getter and setter take g_configLock themselves, and the integer
 * versions go through them. ParseConfigText and SaveConfigFile do not lock, because they run with
 * the lock already held.
 */
#include "trainer/config_file.h"

#include <json/value.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>

#include "base/atomic_file.h"
#include "base/json_text.h"
#include "base/text_convert.h"
#include "base/whole_file.h"
#include "imaging/glyph_text.h"
#include "trainer/app_paths.h"

namespace qm::trainer {

ConfigTable g_configTable;

namespace {

// A string, boolean or null array element has a text form; other kinds do not.
bool ArrayElementText(const Json::Value &element, std::string &out) {
    switch (element.type()) {
        case Json::stringValue:
            out = element.asString();
            return true;
        case Json::booleanValue:
            out = element.asBool() ? "true" : "false";
            return true;
        case Json::nullValue:
            out.clear();
            return true;
        default:
            return false;
    }
}

// The table text of a member by its kind; false for the kinds that are skipped.
bool MemberText(const Json::Value &value, std::string &out) {
    char buffer[512];
    switch (value.type()) {
        case Json::stringValue:
            out = value.asString();
            return true;
        case Json::intValue:
            out = std::to_string(value.asLargestInt());
            return true;
        case Json::uintValue:
            // A number above the signed 64-bit maximum is skipped here, since asLargestInt would
            // throw for it.
            if (!value.isInt64()) return false;
            out = std::to_string(value.asLargestInt());
            return true;
        case Json::realValue:
            // Going through float limits the precision, and %f gives six decimals: 0.1 becomes
            // "0.100000" and 16777217.0 becomes "16777216.000000". The longest finite float needs
            // fewer than 50 characters, well within the buffer.
            std::snprintf(buffer, sizeof buffer, "%f",
                          static_cast<double>(static_cast<float>(value.asDouble())));
            out = buffer;
            return true;
        case Json::booleanValue:
            out = value.asBool() ? "1" : "0";
            return true;
        case Json::arrayValue: {
            std::string joined;
            for (Json::ArrayIndex i = 0; i < value.size(); ++i) {
                std::string element;
                // One element without a text form, such as a number or a nested array, drops the
                // whole member: ["a", 1] yields no entry at all.
                if (!ArrayElementText(value[i], element)) return false;
                joined += element;
                joined += ',';
            }
            // Takes off the comma after the last element. ["a", true, null] builds "a,true,," and
            // ends as "a,true,", the null leaving an empty last field; an empty array gives an
            // empty text.
            if (!joined.empty()) joined.pop_back();
            out = joined;
            return true;
        }
        default:
            return false;
    }
}

}  // namespace

size_t ParseConfigText(const std::string &text) {
    if (text.empty()) return g_configTable.size();
    Json::Value root;
    if (!base::ParseJsonText(text, root) || !root.isObject()) return g_configTable.size();
    for (const std::string &name : root.getMemberNames()) {
        std::string value;
        // emplace does nothing when the key exists, which is what keeps entries already in the
        // table.
        if (MemberText(root[name], value)) g_configTable.emplace(name, value);
    }
    return g_configTable.size();
}

std::string ConfigFileText(const ConfigTable &table) {
    Json::Value root(Json::objectValue);
    // Values are written as strings whatever kind they were read as, so a member read as true is
    // saved as "1" and reads back as that same text.
    for (const auto &entry : table) root[entry.first] = entry.second;
    return base::StyledJsonText(root);
}

void SaveConfigFile() {
    const std::string text = ConfigFileText(g_configTable);
    const std::string path = base::WideToAnsi(g_configPath);
    if (!text.empty() && !path.empty()) base::ReplaceFileContents(path, text);
}

int GetConfigString(const std::string &key, std::string &out) {
    std::lock_guard<std::mutex> lock(g_configLock);
    // The table itself is the "loaded" mark: as long as the file yields no entries, each lookup
    // reads it again.
    if (g_configTable.empty()) ParseConfigText(base::ReadWholeFile(base::WideToAnsi(g_configPath)));
    const auto found = g_configTable.find(key);
    if (found == g_configTable.end()) return -1;
    out = found->second;
    return 0;
}

int GetConfigInt(const std::string &key, int defaultValue) {
    std::string text;
    // No lock is taken here because GetConfigString takes it; g_configLock is not recursive, so
    // holding it across this call would be an error.
    if (GetConfigString(key, text) != 0) return defaultValue;
    return imaging::LeadingInt(text);
}

int SetConfigString(const std::string &key, const std::string &value) {
    std::lock_guard<std::mutex> lock(g_configLock);
    g_configTable[key] = value;
    // Saving inside the lock keeps another thread from changing the table while its text is being
    // built.
    SaveConfigFile();
    return 0;
}

int SetConfigInt(const std::string &key, int value) {
    return SetConfigString(key, std::to_string(value));
}

}  // namespace qm::trainer

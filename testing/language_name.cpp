/*
 * Converts between a font library's path and its language name by cutting off or adding the file
 * suffix.
 */
#include "testing/language_name.h"

#include <cstring>

namespace qm::testing {

std::string FileNameOf(const std::string &path) {
    const size_t slash = path.find_last_of("\\/");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string LanguageFromDictPath(const std::string &dictPath) {
    const std::string name = FileNameOf(dictPath);
    const size_t suffix = std::strlen(kLanguageFileSuffix);
    // The length is tested first, so that name.size() - suffix cannot wrap around in compare.
    if (name.size() <= suffix ||
        name.compare(name.size() - suffix, suffix, kLanguageFileSuffix) != 0)
        return name;
    return name.substr(0, name.size() - suffix);
}

std::string LanguageFileName(const std::string &language) {
    return language + kLanguageFileSuffix;
}

}  // namespace qm::testing

#include "testing/language_name.h"

namespace qm::testing {

std::string FileNameOf(const std::string &path) {
    const size_t slash = path.find_last_of("\\/");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string LanguageFromDictPath(const std::string &dictPath) {
    const std::string name = FileNameOf(dictPath);
    const size_t dot = name.find('.');
    if (dot == std::string::npos || dot == 0) return name;
    return name.substr(0, dot);
}

}  // namespace qm::testing

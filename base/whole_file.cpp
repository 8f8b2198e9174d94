#include "base/whole_file.h"

#include <cstdio>
#include <exception>
#include <filesystem>

namespace qm::base {

std::string ReadWholeFile(const std::string &path) {
    // A folder opens for reading on POSIX and claims the largest size there is.
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) return std::string();
    std::FILE *file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) return std::string();
    std::string text;
    if (std::fseek(file, 0, SEEK_END) == 0) {
        const long size = std::ftell(file);
        if (size >= 0 && std::fseek(file, 0, SEEK_SET) == 0) {
            try {
                std::string buffer(static_cast<size_t>(size), '\0');
                if (std::fread(buffer.data(), 1, buffer.size(), file) == buffer.size())
                    text.assign(buffer.c_str());  // cut at the first zero byte
            } catch (const std::exception &) {    // a size beyond memory
                text.clear();
            }
        }
    }
    std::fclose(file);
    return text;
}

}  // namespace qm::base

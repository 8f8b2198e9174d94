// Reading a whole file at once.
#pragma once

#include <string>

namespace qm::base {

// Reads a whole file as bytes, cut at its first zero byte; empty when it is
// missing, unreadable or shorter than its size claims.
std::string ReadWholeFile(const std::string &path);

}  // namespace qm::base

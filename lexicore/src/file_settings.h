// Settings that a trained file's own configuration gives, read from the
// file's bytes without loading it.
#pragma once

#include <string>
#include <vector>

namespace lexicore {

// The value the configuration (component 0 of the .traineddata table) sets
// for `name`, its last one; empty when it sets none or the table is damaged.
std::string ConfiguredValue(const std::vector<char> &traineddata, const std::string &name);

}  // namespace lexicore

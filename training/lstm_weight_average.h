// Averages the networks of LSTM language files fine-tuned from one base on
// different lines: the mean of a few such runs reads held-out screens better
// than any one of them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace qm::training {

// `out` becomes the first file with every float weight of its network the
// mean over all files; false (and `error`) when there are none, a network is
// integer or damaged, or the networks differ in shape.
bool AverageLstmWeights(const std::vector<std::vector<uint8_t>> &files, std::vector<uint8_t> &out,
                        std::string &error);

}  // namespace qm::training

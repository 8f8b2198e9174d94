// Which samples a tool chain really learnt: every sample's box on the training
// page is looked for in the training file that tesseract made from it, so
// that a glyph tesseract could not find (a box without a matching blob, a
// row lost at page segmentation) is named instead of passing in silence.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace qm::training {

// One box of the box file: its label (UTF-8) and box, page coordinates.
struct PlacedSample {
    std::string label;
    int32_t left = 0;
    int32_t bottom = 0;
    int32_t right = 0;
    int32_t top = 0;
};

// The boxes of a box file text; the row-end marks (a TAB label) are no samples.
std::vector<PlacedSample> ReadBoxText(const std::string &boxText);

// The samples (indices) of which a legacy training file (.tr text) holds no
// character record of the same label over the same place.
std::vector<size_t> MissingFromLegacyTraining(const std::vector<PlacedSample> &samples,
                                              const std::string &trText);

// The box texts of an LSTM training file (.lstmf bytes), every line of every
// page; false when the bytes are not such a file. An empty file holds none.
bool ReadLstmTrainingLabels(const std::string &bytes, std::vector<std::string> &labels);

// The samples (indices) whose label is missing from `labels`, counted as a
// multiset: a label learnt twice covers two samples.
std::vector<size_t> MissingFromLabels(const std::vector<PlacedSample> &samples,
                                      std::vector<std::string> labels);

}  // namespace qm::training

/*
 * Builds the page segmentation mode list, where an item's index equals its number.
 */
#include "quillmark/dialog_choices.h"

namespace qm::quillmark {

std::vector<std::string> PsmItems() {
    std::vector<std::string> items;
    for (int i = 0; i < kPsmCount; ++i) items.push_back(std::to_string(i));
    return items;
}

}  // namespace qm::quillmark

/*
 * Appends a run's figures to the fixed caption: 1.234 and 5 give " — 1.23 秒，5 行".
 */
#include "vantor/tester_texts.h"

#include <cstdio>

namespace qm::vantor {

std::string RunCaption(double seconds, std::size_t lines) {
    char tail[96];
    std::snprintf(tail, sizeof tail, " — %.2f 秒，%zu 行", seconds, lines);
    return std::string(kTesterCaption) + tail;
}

}  // namespace qm::vantor

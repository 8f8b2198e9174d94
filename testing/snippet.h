// The Lua snippet that repeats the latest test in a Brindle script.
#pragma once

#include <string>

#include "imaging/picture_model.h"
#include "testing/test_job.h"

namespace qm::testing {

// Dialog state read when the snippet is written; the rest comes from the
// latest test.
struct SnippetControls {
    int findCmdSelection = 0;  // the command list; anything but 0 (also "none") means ocrTextExJ
    imaging::ViewRect range;   // current test range
    int method = 0;            // index of the binarisation method
    int threshold = 0;
    int maximum = 0;
};

// Narrow ANSI text with "\r\n" line breaks.
std::string FormatSnippet(const TestJob &lastTest, const SnippetControls &controls);

}  // namespace qm::testing

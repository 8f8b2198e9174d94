// The Lua snippet that repeats the latest test in a Brindle script.
#pragma once

#include <string>

#include "picture_model.h"
#include "test_job.h"

// Dialog state read when the snippet is written; the rest comes from the
// latest test.
struct SnippetControls {
    int findCmdSelection = 0;  // list 1027; anything but 0 (also "none") means ocrTextExJ
    ViewRect range;            // current test range
    int method = 0;            // index of the binarisation method
    int threshold = 0;
    int maximum = 0;
};

// Narrow ANSI text with "\r\n" line breaks.
std::string FormatSnippet(const TestJob &lastTest, const SnippetControls &controls);

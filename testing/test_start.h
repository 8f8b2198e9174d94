// The start of a recognition test, apart from the dialog's controls.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "test_job.h"
#include "test_range.h"

// The test area's controls as the start handler reads them.
struct TestControls {
    std::string dictPath;  // edit 1006, narrow ANSI
    int32_t findCmd = 0;
    int32_t level = 0;
    int32_t oem = 0;
    int32_t psm = 0;
    std::string whitelist;  // edit 1026, narrow ANSI
};

enum class TestStart { Ready, NoDictionary, NoPicture };

// The image view's mask of `area` (all 0 = whole view, written back); false
// without a binarised picture or without memory.
using ExtractMaskFn = std::function<bool(TestRange &area, std::vector<unsigned char> &mask)>;

// Builds the job and refreshes lastTest. The stored range is not changed;
// only a local copy becomes the whole view. Nothing changes unless Ready.
TestStart PrepareTestJob(const TestControls &controls, const TestRange &storedRange,
                         const ExtractMaskFn &extractMask, std::shared_ptr<OcrResultSink> receiver,
                         std::unique_ptr<TestJob> &job, std::optional<TestJob> &lastTest);

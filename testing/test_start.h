// The start of a recognition test, apart from the dialog's controls.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "picture_model.h"
#include "test_job.h"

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

// Builds the job from the controls and the view's mask of the stored range
// (all 0 = the whole view), and refreshes lastTest. The stored range itself
// is not changed. Nothing changes unless Ready.
TestStart PrepareTestJob(const TestControls &controls, const ViewRect &storedRange,
                         const PictureModel &view, std::shared_ptr<OcrResultSink> receiver,
                         std::unique_ptr<TestJob> &job, std::optional<TestJob> &lastTest);

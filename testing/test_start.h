// The start of a recognition test, apart from the dialog's controls.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "imaging/picture_model.h"
#include "testing/test_job.h"

namespace qm::testing {

// The test area's controls as the start handler reads them.
struct TestControls {
    std::string dictPath;  // the font library path edit, narrow ANSI
    int32_t findCmd = 0;
    int32_t level = 0;
    int32_t oem = 0;
    int32_t psm = 0;
    std::string whitelist;  // the whitelist edit, narrow ANSI
};

enum class TestStart { Ready, NoDictionary, NoPicture };

// Builds the job from the controls and the view's mask of the stored range
// (all 0 = the whole view), and refreshes lastTest. The stored range itself
// is not changed. Nothing changes unless Ready.
TestStart PrepareTestJob(const TestControls &controls, const imaging::ViewRect &storedRange,
                         const imaging::PictureModel &view, std::shared_ptr<OcrResultSink> receiver,
                         std::unique_ptr<TestJob> &job, std::optional<TestJob> &lastTest);

}  // namespace qm::testing

/*
 * Checks the library path, takes the mask from the view and packs both with the settings into a
 * new job.
 */
#include "testing/test_start.h"

#include <utility>

namespace qm::testing {

TestStart PrepareTestJob(const TestControls &controls, const imaging::ViewRect &storedRange,
                         const imaging::PictureModel &view, std::shared_ptr<OcrResultSink> receiver,
                         std::unique_ptr<TestJob> &job, std::optional<TestJob> &lastTest) {
    if (controls.dictPath.empty()) return TestStart::NoDictionary;
    imaging::ViewRect area = storedRange;
    std::optional<std::vector<unsigned char>> mask = view.ExtractMask(area);
    if (!mask) return TestStart::NoPicture;

    auto next = std::make_unique<TestJob>();
    next->findCmd = controls.findCmd;
    next->level = controls.level;
    next->oem = controls.oem;
    next->psm = controls.psm;
    next->dictPath = controls.dictPath;
    next->whitelist = controls.whitelist;
    next->mask = std::move(*mask);
    // Measured on the area passed to ExtractMask, not on storedRange. The right edge is exclusive:
    // left 10 and right 110 give 100.
    next->width = area.right - area.left;
    next->height = area.bottom - area.top;
    next->receiver = std::move(receiver);
    // Has to precede the move below, which leaves next null.
    lastTest = SettingsOf(*next);
    job = std::move(next);
    return TestStart::Ready;
}

}  // namespace qm::testing

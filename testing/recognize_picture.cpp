#include "testing/recognize_picture.h"

#include <memory>
#include <optional>
#include <utility>

#include "imaging/picture_file.h"
#include "testing/language_file_check.h"
#include "testing/snippet.h"
#include "testing/test_run.h"
#include "testing/test_start.h"
#include "trainer/app_paths.h"

namespace qm::testing {

namespace {

TestControls ControlsOf(const RecognizeRequest &request) {
    TestControls controls;
    controls.dictPath = request.dictPath;
    controls.findCmd = request.findCmd;
    controls.level = request.level;
    controls.oem = request.oem;
    controls.psm = request.psm;
    controls.whitelist = request.whitelist;
    return controls;
}

}  // namespace

RecognizeStatus PreparePictureJob(const RecognizeRequest &request, std::unique_ptr<TestJob> &job) {
    if (request.dictPath.empty()) return RecognizeStatus::NoDictionary;
    imaging::PicturePixels picture;
    if (!imaging::LoadPictureFile(request.imagePath, picture))
        return RecognizeStatus::UnreadablePicture;
    imaging::PictureModel view;
    view.SetClientSize(request.viewWidth > 0 ? request.viewWidth : picture.width,
                       request.viewHeight > 0 ? request.viewHeight : picture.height);
    view.SetImage(picture.bgrx.data(), picture.width, picture.height, picture.Stride());
    view.Binarize(request.threshold, request.maximum, imaging::ThreshTypeForIndex(request.method));

    std::optional<TestJob> lastTest;
    switch (PrepareTestJob(ControlsOf(request), request.range, view, nullptr, job, lastTest)) {
        case TestStart::NoDictionary:
            return RecognizeStatus::NoDictionary;
        case TestStart::NoPicture:
            return RecognizeStatus::NoPicture;
        case TestStart::Ready:
            break;
    }
    // Tesseract, handed a file it cannot take, writes its own lines about
    // TESSDATA_PREFIX before the message that names the cause.
    if (!WhyNotLoadable(request.dictPath, request.oem).empty()) return RecognizeStatus::NotLoaded;
    return RecognizeStatus::Text;
}

RecognizeStatus RecognizePicture(const RecognizeRequest &request, std::string &text) {
    std::unique_ptr<TestJob> job;
    const RecognizeStatus prepared = PreparePictureJob(request, job);
    if (prepared != RecognizeStatus::Text) return prepared;
    TestOutcome outcome = RecognizeWithCopy(*job, trainer::g_tessdataDir);
    // Tested before the text, because a failed load leaves the text null as well and would pass
    // for NoText.
    if (!outcome.loaded) return RecognizeStatus::NotLoaded;
    // Only null counts as no text; an empty string from the engine is still returned with status
    // Text.
    if (!outcome.text) return RecognizeStatus::NoText;
    text = std::move(*outcome.text);
    return RecognizeStatus::Text;
}

std::string SnippetForRequest(const RecognizeRequest &request) {
    // The job's findCmd and whitelist stay at their defaults because FormatSnippet reads neither;
    // the command goes into the controls below.
    TestJob lastTest;
    lastTest.dictPath = request.dictPath;
    lastTest.psm = request.psm;
    lastTest.oem = request.oem;
    lastTest.level = request.level;
    SnippetControls controls;
    controls.findCmdSelection = request.findCmd;
    controls.range = request.range;
    controls.method = request.method;
    controls.threshold = request.threshold;
    controls.maximum = request.maximum;
    return FormatSnippet(lastTest, controls);
}

}  // namespace qm::testing

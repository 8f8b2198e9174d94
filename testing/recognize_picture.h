// A recognition test on a picture file, without the dialog: the picture is
// binarised as the image view does and recognised as the test button does.
#pragma once

#include <memory>
#include <string>

#include "imaging/picture_model.h"
#include "imaging/threshold_types.h"
#include "testing/test_job.h"

namespace qm::testing {

struct RecognizeRequest {
    std::string dictPath;     // font library, narrow ANSI
    std::string imagePath;    // PNG or BMP
    imaging::ViewRect range;  // all 0 = the whole view
    int viewWidth = 0;        // the view's client size; 0 = the picture's size
    int viewHeight = 0;
    int psm = 6;
    int oem = 3;
    int level = 3;
    int findCmd = 0;
    int method = imaging::kDefaultThreshIndex;  // index into the method list
    int threshold = 150;
    int maximum = 255;
    std::string whitelist;
};

// NotLoaded: the font library cannot be loaded (NotLoadedMessage says why).
enum class RecognizeStatus { Text, NoText, NoDictionary, UnreadablePicture, NoPicture, NotLoaded };

// The test job of the request's picture, binarised as the view does, without
// a receiver; Text when it is ready, else the reason why not (NotLoaded
// already when the file itself shows that the engine cannot take it).
RecognizeStatus PreparePictureJob(const RecognizeRequest &request, std::unique_ptr<TestJob> &job);

// Runs one test on the calling thread (g_tessdataDir must be set); `text` is
// the engine's answer when the status is Text.
RecognizeStatus RecognizePicture(const RecognizeRequest &request, std::string &text);

// The Lua snippet for the request's settings, as the dialog writes it.
std::string SnippetForRequest(const RecognizeRequest &request);

}  // namespace qm::testing

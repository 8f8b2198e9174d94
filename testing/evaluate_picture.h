// The character accuracy of a font library on a picture whose rows' text is
// known, recognised as the test area recognises it.
#pragma once

#include <string>
#include <vector>

#include "testing/char_accuracy.h"
#include "testing/recognize_picture.h"

namespace qm::testing {

struct Evaluation {
    RecognizeStatus status = RecognizeStatus::NoText;  // Text or NoText: scored
    std::string read;                                  // the engine's text, UTF-8
    CharAccuracy accuracy;
};

// Recognises the request's picture with its font library (on the calling
// thread; g_tessdataDir must be set) and scores the text against the rows
// (UTF-8). Nothing read scores as every character dropped.
Evaluation EvaluatePicture(const RecognizeRequest &request,
                           const std::vector<std::string> &expectedRows);

// The same for a mask already made (0xFF = ink, as the test area's), read
// with a copy of the font library in `dataFolder`.
Evaluation EvaluateMask(const TestJob &job, const std::wstring &dataFolder,
                        const std::vector<std::string> &expectedRows);

}  // namespace qm::testing

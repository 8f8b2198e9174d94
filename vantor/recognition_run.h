// The recognition run of the tester: the engine call on a worker thread and the hand-over
// of its text.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "vantor/ocr_args.h"

namespace qm::vantor {

// Pixels of one capture, shared by the view and every run started on it, never changed;
// a new capture makes a new buffer, so a run keeps reading the one it started with.
using PixelBuffer = std::shared_ptr<const std::vector<unsigned char>>;

// initocr, then ocr with the record's values; the engine's UTF-8 JSON converted to the
// narrow system text. Empty optional when the engine answers NULL.
std::optional<std::string> RunRecognition(const OcrArgs &args, const std::string &modelFolder);

// Receives the result on the worker; returns once the dialog has handled it.
using ResultSender = std::function<void(std::optional<std::string>)>;

// Starts a worker at normal priority that runs RunRecognition on its own copy of the record,
// keeping pixels alive, then calls send. False when no thread could be started.
bool StartRecognitionWorker(const OcrArgs &args, PixelBuffer pixels, std::string modelFolder,
                            ResultSender send);

// Whether some worker is still running (the program may end without waiting for it).
bool RecognitionInFlight();

}  // namespace qm::vantor

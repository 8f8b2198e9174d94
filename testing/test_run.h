// The worker of a recognition test.
#pragma once

#include <memory>
#include <string>

#include "testing/ocr_engine.h"
#include "testing/test_job.h"

namespace qm::testing {

// One recognition of the job's mask: whether the engine loaded the font
// library, and its text (null for none).
struct TestOutcome {
    bool loaded = false;
    std::unique_ptr<std::string> text;
};

// Recognises the job's mask with a copy of its font library in `dataFolder`
// (removed again on every path), on the calling thread; no result is sent.
TestOutcome RecognizeWithCopy(const TestJob &job, const std::wstring &dataFolder,
                              const OcrEngine &engine = LexicoreEngine());

// Recognises the job's mask with its font library and sends the result to
// job->receiver. Uses a copy of the library in g_tessdataDir, removed again on
// every path. Owns and deletes the job.
void RunTestJob(std::unique_ptr<TestJob> job, const OcrEngine &engine = LexicoreEngine());

// Runs RunTestJob on a new detached thread. false: no thread could be
// started; the job is dropped and no result will come.
bool StartTestWorker(std::unique_ptr<TestJob> job);

}  // namespace qm::testing

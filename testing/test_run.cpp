/*
 * Carries a job from a new thread through the engine to its receiver. StartTestWorker moves the
 * job into the thread, and RunTestJob recognises it and sends the text. RecognizeWithCopy keeps
 * the library copy alive around Recognize, where each created handle is released after its text
 * has been copied out.
 */
#include "testing/test_run.h"

#include <string>
#include <system_error>
#include <thread>
#include <utility>

#include "base/text_convert.h"
#include "testing/tessdata_copy.h"
#include "trainer/app_paths.h"

namespace qm::testing {

namespace {

std::unique_ptr<std::string> Recognize(const TestJob &job, const OcrEngine &engine,
                                       const std::string &dataFolder, const std::string &language,
                                       bool &loaded) {
    LcOcr *handle = engine.createOcr(dataFolder.c_str(), language.c_str(), job.psm, job.oem);
    loaded = handle != nullptr;
    if (handle == nullptr) return nullptr;
    if (!job.whitelist.empty())
        engine.setOcrVariable(handle, "tessedit_char_whitelist",
                              base::AnsiToUtf8(job.whitelist).c_str());
    // Stays null for a findCmd other than 0 or 1, which ends as a loaded engine without text.
    char *text = nullptr;
    if (job.findCmd == 0)
        text = engine.getTextExTest(handle, job.mask.data(), 0, 0, job.width, job.height);
    else if (job.findCmd == 1)
        text = engine.getTextWithPosTest(handle, job.mask.data(), job.level, 0, 0, job.width,
                                         job.height);
    std::unique_ptr<std::string> result;
    if (text != nullptr) {
        // The text is converted into our own string first, as the engine's buffer is gone after
        // ocFree, which takes the pointer's address.
        result = std::make_unique<std::string>(base::Utf8ToAnsi(text));
        engine.ocFree(&text);
    }
    engine.releaseOcr(handle);
    return result;
}

}  // namespace

TestOutcome RecognizeWithCopy(const TestJob &job, const std::wstring &dataFolder,
                              const OcrEngine &engine) {
    // Must outlive the Recognize call, which reads the library through it. The language comes from
    // the copy too, since it may include the process folder.
    const TessdataCopy copy(job.dictPath, dataFolder);
    TestOutcome outcome;
    outcome.text =
        Recognize(job, engine, base::WideToAnsi(dataFolder), copy.Language(), outcome.loaded);
    return outcome;
}

void RunTestJob(std::unique_ptr<TestJob> job, const OcrEngine &engine) {
    std::unique_ptr<std::string> result =
        RecognizeWithCopy(*job, trainer::g_tessdataDir, engine).text;
    // Swapping with an empty vector frees the memory now, where clear() would keep the capacity
    // while SendOcrResult waits for the receiver.
    std::vector<unsigned char>().swap(job->mask);
    if (job->receiver) job->receiver->SendOcrResult(std::move(result));
    job.reset();
}

bool StartTestWorker(std::unique_ptr<TestJob> job) {
    try {
        // The lambda is mutable because a const captured unique_ptr could not be moved on into
        // RunTestJob.
        std::thread([job = std::move(job)]() mutable { RunTestJob(std::move(job)); }).detach();
        return true;
    } catch (const std::system_error &) {
        return false;
    }
}

}  // namespace qm::testing

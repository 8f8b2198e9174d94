#include "testing/test_run.h"

#include <filesystem>
#include <string>
#include <system_error>
#include <thread>
#include <utility>

#include "base/platform_env.h"
#include "base/text_convert.h"
#include "testing/language_name.h"
#include "trainer/app_paths.h"

namespace qm::testing {

namespace fs = std::filesystem;

namespace {

// Narrow paths are the code-page form on every platform, which is what
// std::filesystem expects of char paths.
fs::path NarrowPath(const std::wstring &path) {
    return fs::path(base::WideToAnsi(path));
}

// The test copy must never be the font library itself (a destination inside
// g_tessdataDir) or the folder (a path without file name): deleting it would
// lose the user's file.
bool IsSeparateCopy(const fs::path &dict, const fs::path &copy, const std::string &fileName) {
    if (fileName.empty()) return false;
    std::error_code error;
    if (fs::equivalent(dict, copy, error)) return false;
    return dict.lexically_normal() != copy.lexically_normal();
}

std::unique_ptr<std::string> Recognize(const TestJob &job, const OcrEngine &engine,
                                       const std::string &dataFolder, const std::string &language,
                                       bool &loaded) {
    LcOcr *handle = engine.createOcr(dataFolder.c_str(), language.c_str(), job.psm, job.oem);
    loaded = handle != nullptr;
    if (handle == nullptr) return nullptr;
    if (!job.whitelist.empty())
        engine.setOcrVariable(handle, "tessedit_char_whitelist",
                              base::AnsiToUtf8(job.whitelist).c_str());
    char *text = nullptr;
    if (job.findCmd == 0)
        text = engine.getTextExTest(handle, job.mask.data(), 0, 0, job.width, job.height);
    else if (job.findCmd == 1)
        text = engine.getTextWithPosTest(handle, job.mask.data(), job.level, 0, 0, job.width,
                                         job.height);
    std::unique_ptr<std::string> result;
    if (text != nullptr) {
        result = std::make_unique<std::string>(base::Utf8ToAnsi(text));
        engine.ocFree(&text);
    }
    engine.releaseOcr(handle);
    return result;
}

}  // namespace

TestOutcome RecognizeWithCopy(const TestJob &job, const std::wstring &dataFolder,
                              const OcrEngine &engine) {
    // The copy is named after the language, so that a name with dots or
    // without the suffix is found under the language it is loaded as.
    const std::string language = LanguageFromDictPath(job.dictPath);
    const std::string fileName =
        FileNameOf(job.dictPath).empty() ? std::string() : LanguageFileName(language);
    const fs::path copy =
        NarrowPath(dataFolder + base::platform::kPathSeparator + base::AnsiToWide(fileName));
    const fs::path dict = NarrowPath(base::AnsiToWide(job.dictPath));
    const bool ownCopy = IsSeparateCopy(dict, copy, fileName);
    std::error_code ignored;
    if (ownCopy) {
        fs::remove(copy, ignored);
        fs::copy_file(dict, copy, fs::copy_options::none, ignored);
    }
    TestOutcome outcome;
    outcome.text = Recognize(job, engine, base::WideToAnsi(dataFolder), language, outcome.loaded);
    if (ownCopy) fs::remove(copy, ignored);
    return outcome;
}

void RunTestJob(std::unique_ptr<TestJob> job, const OcrEngine &engine) {
    std::unique_ptr<std::string> result =
        RecognizeWithCopy(*job, trainer::g_tessdataDir, engine).text;
    std::vector<unsigned char>().swap(job->mask);
    if (job->receiver) job->receiver->SendOcrResult(std::move(result));
    job.reset();
}

bool StartTestWorker(std::unique_ptr<TestJob> job) {
    try {
        std::thread([job = std::move(job)]() mutable { RunTestJob(std::move(job)); }).detach();
        return true;
    } catch (const std::system_error &) {
        return false;
    }
}

}  // namespace qm::testing

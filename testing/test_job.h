// One recognition test, handed from the dialog to its worker.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace qm::testing {

// Receives WM_OCR_RESULT. The call is "sent": it returns only once the
// receiver has handled the text, which it takes over (null = no result).
class OcrResultSink {
public:
    virtual ~OcrResultSink() = default;
    virtual void SendOcrResult(std::unique_ptr<std::string> text) = 0;
};

struct TestJob {
    int32_t findCmd = 0;  // 0 ocrTextEx, 1 ocrTextExJ
    int32_t level = 0;    // result level of ocrTextExJ
    int32_t oem = 0;
    int32_t psm = 0;
    std::string dictPath;             // narrow ANSI path of the font library
    std::string whitelist;            // narrow ANSI; empty = every character
    std::vector<unsigned char> mask;  // width x height bytes, 0xFF = white
    int32_t width = 0;
    int32_t height = 0;
    // Receiver of WM_OCR_RESULT; shared, so that it outlives a dialog that
    // closes while the test runs.
    std::shared_ptr<OcrResultSink> receiver;
};

// The dialog's copy of a job: the settings without the mask, which only the
// worker needs.
inline TestJob SettingsOf(const TestJob &job) {
    TestJob copy;
    copy.findCmd = job.findCmd;
    copy.level = job.level;
    copy.oem = job.oem;
    copy.psm = job.psm;
    copy.dictPath = job.dictPath;
    copy.whitelist = job.whitelist;
    copy.width = job.width;
    copy.height = job.height;
    copy.receiver = job.receiver;
    return copy;
}

}  // namespace qm::testing

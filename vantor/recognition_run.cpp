/*
 * Runs the recognition engine on a detached thread and passes its converted text to a callback on
 * that same thread. One atomic counter is shared by the runs. It goes up before the thread exists
 * and down after the callback returns, so it covers the hand-over too.
 */
#include "vantor/recognition_run.h"

#include <atomic>
#include <system_error>
#include <thread>

#include "base/text_convert.h"
#include "lexicore.h"

namespace qm::vantor {

namespace {

std::atomic<int> g_runsInFlight{0};

}  // namespace

std::optional<std::string> RunRecognition(const OcrArgs &args, const std::string &modelFolder) {
    initocr(modelFolder.c_str(), 4);
    char *text = ocr(args.pixels, 0, 0, args.width, args.height, 4 * args.width, 0, args.padding,
                     args.maxsidelen, args.boxscore, args.boxthresh, args.clipratio,
                     args.anglevote ? 1 : 0, args.directiondetect ? 1 : 0);
    if (text == nullptr) return std::nullopt;
    // The text is copied into result before ocFree gives the engine's buffer back.
    std::string result = base::Utf8ToAnsi(text);
    ocFree(&text);
    return result;
}

bool StartRecognitionWorker(const OcrArgs &args, PixelBuffer pixels, std::string modelFolder,
                            ResultSender send) {
    ++g_runsInFlight;
    try {
        // args.pixels is a bare pointer; the captured pixels share ownership of the buffer for as
        // long as the thread's function exists.
        std::thread worker([args, pixels = std::move(pixels), folder = std::move(modelFolder),
                            send = std::move(send)]() mutable {
            std::optional<std::string> result = RunRecognition(args, folder);
            send(std::move(result));
            --g_runsInFlight;
        });
        worker.detach();
        return true;
    } catch (const std::system_error &) {
        --g_runsInFlight;
        return false;
    }
}

bool RecognitionInFlight() {
    return g_runsInFlight.load() > 0;
}

}  // namespace qm::vantor

#include <algorithm>
#include <cstdio>
#include <mutex>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#include <string>
#include <thread>

#ifdef _OPENMP
#include <omp.h>
#endif

#include "c_boundary.h"
#include "json_string.h"
#include "lexicore.h"
#include "neural_models.h"
#include "neural_pipeline.h"
#include "text_recognition.h"

namespace {

// The models are loaded once per folder and shared by all calls; the nets keep their
// buffers between runs, so one recognition runs at a time.
struct NeuralState {
    std::mutex lock;
    lexicore::NeuralModels models;
    lexicore::OcrCache cache;
    lexicore::OcrTimings timings;
    bool timed = false;  // timings hold a finished call
    std::string folder;
    int threads = 1;
    bool ready = false;
};

// Keeps the calling thread's OpenMP threads at one while the engine runs, and gives the
// caller back its own setting afterwards (Tesseract shares the runtime).
class SingleThreadedNets {
public:
#ifdef _OPENMP
    SingleThreadedNets() : saved_(omp_get_max_threads()) {
        omp_set_num_threads(1);
    }
    ~SingleThreadedNets() {
        omp_set_num_threads(saved_);
    }

private:
    int saved_;
#endif
};

NeuralState &State() {
    static NeuralState state;
    return state;
}

// Line workers of a run. The nets themselves run single-threaded: on a busy machine a
// layer split over two threads waits for the slower one at every step, and costs more than
// it gains; whole batches of lines spread over workers do not.
int NetThreads(int threads) {
    const int cores = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    return std::clamp(std::min(threads, cores), 1, 4);
}

}  // namespace

extern "C" int initocr(const char *modelFolder, int threads) {
    if (modelFolder == nullptr) return LC_FALSE;
    return lexicore::Guard(LC_FALSE, [&] {
        NeuralState &state = State();
        std::lock_guard<std::mutex> hold(state.lock);
        const SingleThreadedNets single;
        state.threads = NetThreads(threads);
        if (state.ready && state.folder == modelFolder) return LC_TRUE;
        // The models are those of the last call: a refused folder leaves none.
        state.ready = false;
        state.folder.clear();
        state.cache.Clear();
        state.timed = false;
        if (!lexicore::LoadNeuralModels(modelFolder, state.threads, state.models)) return LC_FALSE;
        state.folder = modelFolder;
        state.ready = true;
        return LC_TRUE;
    });
}

extern "C" char *ocr(const unsigned char *pixels, int left, int top, int width, int height,
                     int stride, int flags, int padding, int maxSideLen, float boxScore,
                     float boxThresh, float clipRatio, int angleVote, int directionDetect) {
    (void)flags;
    if (pixels == nullptr || left < 0 || top < 0 || width <= 0 || height <= 0 ||
        stride < 4 * (left + width))
        return nullptr;
    return lexicore::Guard<char *>(nullptr, [&]() -> char * {
        NeuralState &state = State();
        std::lock_guard<std::mutex> hold(state.lock);
        if (!state.ready) return nullptr;
        const SingleThreadedNets single;
        const cv::Mat rgbx(height, width, CV_8UC4,
                           const_cast<unsigned char *>(pixels) +
                               static_cast<size_t>(top) * static_cast<size_t>(stride) +
                               static_cast<size_t>(left) * 4,
                           static_cast<size_t>(stride));
        cv::Mat bgr;
        cv::cvtColor(rgbx, bgr, cv::COLOR_RGBA2BGR);
        lexicore::OcrOptions options;
        options.detection.maxSideLen = maxSideLen;
        options.detection.boxScore = boxScore;
        options.detection.boxThresh = boxThresh;
        options.detection.clipRatio = clipRatio;
        options.padding = padding;
        options.angleVote = angleVote != 0;
        options.directionDetect = directionDetect != 0;
        state.timed = false;
        lexicore::OcrTimings timings;
        const auto lines = lexicore::ReadText(state.models, bgr, options, &state.cache, &timings);
        state.timings = timings;
        state.timed = true;
        return lexicore::CopyText(lexicore::OcrLinesToJson(lines));
    });
}

extern "C" char *ocrLines(const unsigned char *pixels, int width, int height, int stride,
                          const int *rects, int count, int flags) {
    (void)flags;
    if (pixels == nullptr || rects == nullptr || width <= 0 || height <= 0 || count < 0 ||
        stride < 4 * width)
        return nullptr;
    for (int i = 0; i < count; ++i) {
        const int *r = rects + 4 * static_cast<size_t>(i);
        if (r[0] < 0 || r[1] < 0 || r[2] > width || r[3] > height || r[0] >= r[2] || r[1] >= r[3])
            return nullptr;
    }
    return lexicore::Guard<char *>(nullptr, [&]() -> char * {
        NeuralState &state = State();
        std::lock_guard<std::mutex> hold(state.lock);
        if (!state.ready) return nullptr;
        const SingleThreadedNets single;
        const cv::Mat rgbx(height, width, CV_8UC4, const_cast<unsigned char *>(pixels),
                           static_cast<size_t>(stride));
        std::vector<cv::Mat> lines;
        for (int i = 0; i < count; ++i) {
            const int *r = rects + 4 * static_cast<size_t>(i);
            cv::Mat bgr;
            cv::cvtColor(rgbx(cv::Rect(r[0], r[1], r[2] - r[0], r[3] - r[1])), bgr,
                         cv::COLOR_RGBA2BGR);
            lines.push_back(std::move(bgr));
        }
        const std::vector<lexicore::LineReading> readings =
            lexicore::RecognizeLines(state.models.lineNets, lines, state.models.characters);
        std::string out = "[";
        for (size_t i = 0; i < readings.size(); ++i) {
            // A reading the pipeline would drop as noise is no text here either.
            const bool text = readings[i].score >= lexicore::kMinLineScore;
            if (i > 0) out += ',';
            out += "{\"text\":";
            lexicore::AppendJsonString(out, text ? readings[i].text : std::string());
            char number[32];
            std::snprintf(number, sizeof number, ",\"score\":%.4f}",
                          text ? readings[i].score : 0.0f);
            out += number;
        }
        out += ']';
        return lexicore::CopyText(out);
    });
}

extern "C" int ocrTimings(double *detectMs, double *classifyMs, double *recogniseMs, int *lines) {
    return lexicore::Guard(LC_FALSE, [&] {
        NeuralState &state = State();
        std::lock_guard<std::mutex> hold(state.lock);
        if (!state.timed) return LC_FALSE;
        if (detectMs != nullptr) *detectMs = state.timings.detectMs;
        if (classifyMs != nullptr) *classifyMs = state.timings.classifyMs;
        if (recogniseMs != nullptr) *recogniseMs = state.timings.recogniseMs;
        if (lines != nullptr) *lines = state.timings.lines;
        return LC_TRUE;
    });
}

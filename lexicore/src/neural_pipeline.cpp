#include "neural_pipeline.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <exception>
#include <functional>
#include <mutex>
#include <opencv2/imgproc.hpp>
#include <thread>

#include "json_string.h"
#include "text_recognition.h"

namespace lexicore {

namespace {

LineReading ReadBothWays(cv::dnn::Net &recognizer, const cv::Mat &line,
                         const std::vector<std::string> &characters) {
    LineReading upright = RecognizeLine(recognizer, line, characters);
    cv::Mat turned;
    cv::rotate(line, turned, cv::ROTATE_180);
    LineReading flipped = RecognizeLine(recognizer, turned, characters);
    return flipped.score > upright.score ? flipped : upright;
}

// Calls work(nets, line) for every line index, spread over one worker per set of line nets;
// each worker takes the next line not yet taken. The first exception is passed on.
void ForEachLine(std::vector<LineNets> &lineNets, size_t count,
                 const std::function<void(LineNets &, size_t)> &work) {
    std::atomic<size_t> next{0};
    std::exception_ptr failure;
    std::mutex failureLock;
    const auto worker = [&](LineNets &nets) {
        try {
            for (size_t i = next++; i < count; i = next++) work(nets, i);
        } catch (...) {
            std::lock_guard<std::mutex> hold(failureLock);
            if (!failure) failure = std::current_exception();
            next = count;
        }
    };
    const size_t helpers =
        std::min(lineNets.size(), count) > 0 ? std::min(lineNets.size(), count) - 1 : 0;
    std::vector<std::thread> threads;
    for (size_t k = 0; k < helpers; ++k) threads.emplace_back(worker, std::ref(lineNets[k + 1]));
    worker(lineNets[0]);
    for (std::thread &thread : threads) thread.join();
    if (failure) std::rethrow_exception(failure);
}

}  // namespace

std::vector<OcrLine> ReadText(NeuralModels &models, const cv::Mat &bgr, const OcrOptions &options) {
    const int pad = std::max(0, options.padding);
    cv::Mat padded = bgr;
    if (pad > 0)
        cv::copyMakeBorder(bgr, padded, pad, pad, pad, pad, cv::BORDER_CONSTANT,
                           cv::Scalar(255, 255, 255));
    const std::vector<Quad> boxes = DetectText(models.detector, padded, options.detection);

    std::vector<cv::Mat> crops;
    crops.reserve(boxes.size());
    for (const Quad &box : boxes) crops.push_back(CropLine(padded, box));

    // Which lines the classifier calls upside down; the vote may extend its majority to all.
    std::vector<char> flagged(boxes.size(), 0);
    if (options.directionDetect) {
        ForEachLine(models.lineNets, crops.size(), [&](LineNets &nets, size_t i) {
            flagged[i] = UpsideDownProbability(nets.classifier, crops[i]) > 0.5f ? 1 : 0;
        });
        if (options.angleVote) {
            const auto upsideDown =
                static_cast<size_t>(std::count(flagged.begin(), flagged.end(), 1));
            std::fill(flagged.begin(), flagged.end(), upsideDown * 2 > crops.size() ? 1 : 0);
        }
    }

    // The classifier takes some upright lines for upside-down ones with high confidence, so
    // a flagged line is read both ways and the surer reading wins.
    std::vector<LineReading> readings(crops.size());
    ForEachLine(models.lineNets, crops.size(), [&](LineNets &nets, size_t i) {
        readings[i] = flagged[i] != 0 ? ReadBothWays(nets.recognizer, crops[i], models.characters)
                                      : RecognizeLine(nets.recognizer, crops[i], models.characters);
    });

    std::vector<OcrLine> lines;
    for (size_t i = 0; i < crops.size(); ++i) {
        const LineReading &reading = readings[i];
        if (reading.text.empty() || reading.score < kMinLineScore) continue;
        OcrLine line{reading.text, reading.score, boxes[i]};
        for (cv::Point2f &p : line.box) {
            p.x = std::clamp(p.x - static_cast<float>(pad), 0.0f, static_cast<float>(bgr.cols));
            p.y = std::clamp(p.y - static_cast<float>(pad), 0.0f, static_cast<float>(bgr.rows));
        }
        lines.push_back(std::move(line));
    }
    return lines;
}

std::string OcrLinesToJson(const std::vector<OcrLine> &lines) {
    std::string out = "[";
    for (size_t i = 0; i < lines.size(); ++i) {
        if (i > 0) out += ',';
        out += "{\"text\":";
        AppendJsonString(out, lines[i].text);
        char number[32];
        std::snprintf(number, sizeof number, ",\"score\":%.4f,\"box\":[", lines[i].score);
        out += number;
        for (size_t k = 0; k < 4; ++k) {
            std::snprintf(number, sizeof number, "%s[%d,%d]", k > 0 ? "," : "",
                          static_cast<int>(std::lround(lines[i].box[k].x)),
                          static_cast<int>(std::lround(lines[i].box[k].y)));
            out += number;
        }
        out += "]}";
    }
    out += ']';
    return out;
}

}  // namespace lexicore

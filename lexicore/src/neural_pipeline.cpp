/*
 * Finds the text lines of a picture, decides their direction, reads them and writes the result as
 * JSON. Every stage works on LineMemo entries of the cache, so the nets are asked only for what an
 * entry still lacks. Boxes, entries and direction flags share one index per line, which joins a
 * reading to its place at the end. Scores pick between the two readings of a flagged line and drop
 * noise.
 */
#include "neural_pipeline.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <opencv2/imgproc.hpp>

#include "json_string.h"
#include "text_recognition.h"

namespace lexicore {

namespace {

using Clock = std::chrono::steady_clock;

double MsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

}  // namespace

std::vector<OcrLine> ReadText(NeuralModels &models, const cv::Mat &bgr, const OcrOptions &options,
                              OcrCache *cache, OcrTimings *timings) {
    OcrCache scratch;  // an uncached run works through a cache of its own
    OcrCache &memo = cache != nullptr ? *cache : scratch;
    memo.BeginRun();
    OcrTimings times;
    Clock::time_point start = Clock::now();

    // A negative padding counts as none; without padding, padded shares the pixels of bgr.
    const int pad = std::max(0, options.padding);
    cv::Mat padded = bgr;
    if (pad > 0)
        cv::copyMakeBorder(bgr, padded, pad, pad, pad, pad, cv::BORDER_CONSTANT,
                           cv::Scalar(255, 255, 255));
    const int maxSideLen = options.detection.maxSideLen;
    // The map depends on the padding and the side limit as well as the pixels, so all three form
    // the key.
    const cv::Mat *kept = memo.Map(bgr, pad, maxSideLen);
    cv::Mat map;
    if (kept != nullptr) {
        map = *kept;
    } else {
        map = ProbabilityMap(models.detector, padded, maxSideLen);
        if (cache != nullptr) cache->KeepMap(bgr, pad, maxSideLen, map);
    }
    const std::vector<Quad> boxes = BoxesInPicture(map, padded.size(), options.detection);
    // These pointers are used until the results are built, so an entry must stay in place while
    // later lines are added.
    std::vector<LineMemo *> lines;
    lines.reserve(boxes.size());
    for (const Quad &box : boxes) lines.push_back(&memo.Line(CropLine(padded, box)));
    times.detectMs = MsSince(start);

    // Which lines the classifier calls upside down; the vote may extend its majority to all.
    start = Clock::now();
    // Stays all zero without directionDetect, so each line is then read upright only and angleVote
    // has no effect.
    std::vector<char> flagged(boxes.size(), 0);
    if (options.directionDetect) {
        std::vector<cv::Mat> unknown;
        std::vector<LineMemo *> asked;
        // Only lines without a remembered direction go to the classifier; asked[k] is the entry
        // that answer k belongs to.
        for (LineMemo *line : lines)
            if (!line->hasDirection) {
                unknown.push_back(line->crop);
                asked.push_back(line);
            }
        const std::vector<float> upsideDown = UpsideDownProbabilities(models.lineNets, unknown);
        for (size_t k = 0; k < asked.size(); ++k) {
            asked[k]->upsideDown = upsideDown[k];
            asked[k]->hasDirection = true;
        }
        for (size_t i = 0; i < lines.size(); ++i) flagged[i] = lines[i]->upsideDown > 0.5f ? 1 : 0;
        if (options.angleVote) {
            const auto upsideDownCount =
                static_cast<size_t>(std::count(flagged.begin(), flagged.end(), 1));
            // A strict majority is needed: 3 flagged of 5 gives 6 > 5 and flags all five, while 2
            // of 4 gives 4 > 4, which is false, and clears all four.
            std::fill(flagged.begin(), flagged.end(), upsideDownCount * 2 > lines.size() ? 1 : 0);
        }
    }
    times.classifyMs = MsSince(start);

    // The classifier takes some upright lines for upside-down ones with high confidence, so
    // a flagged line is read both ways and the surer reading wins.
    start = Clock::now();
    std::vector<cv::Mat> toRead;
    std::vector<LineMemo *> targets;
    std::vector<char> turnedTarget;
    // toRead, targets and turnedTarget grow together, so index k names one crop, its entry and its
    // direction. A flagged line with neither reading adds two crops.
    for (size_t i = 0; i < lines.size(); ++i) {
        LineMemo &line = *lines[i];
        if (!line.hasUpright) {
            toRead.push_back(line.crop);
            targets.push_back(&line);
            turnedTarget.push_back(0);
        }
        if (flagged[i] != 0 && !line.hasTurned) {
            cv::Mat turned;
            cv::rotate(line.crop, turned, cv::ROTATE_180);
            toRead.push_back(turned);
            targets.push_back(&line);
            turnedTarget.push_back(1);
        }
    }
    // Memos are filled only once the nets have answered, so a failed run leaves none half made.
    const std::vector<LineReading> readings =
        RecognizeLines(models.lineNets, toRead, models.characters);
    for (size_t k = 0; k < targets.size(); ++k) {
        LineMemo &line = *targets[k];
        (turnedTarget[k] != 0 ? line.turned : line.upright) = readings[k];
        (turnedTarget[k] != 0 ? line.hasTurned : line.hasUpright) = true;
    }
    times.recogniseMs = MsSince(start);

    std::vector<OcrLine> result;
    for (size_t i = 0; i < lines.size(); ++i) {
        const LineMemo &line = *lines[i];
        // The flag is tested again because an entry may hold a turned reading from an earlier run.
        // On equal scores the upright reading stays.
        const LineReading &reading =
            flagged[i] != 0 && line.turned.score > line.upright.score ? line.turned : line.upright;
        if (reading.text.empty() || reading.score < kMinLineScore) continue;
        OcrLine out{reading.text, reading.score, boxes[i]};
        // Boxes were found in the padded picture. With a pad of 10, x = 25 becomes 15, and x = 4
        // becomes -6 and is clamped to 0.
        for (cv::Point2f &p : out.box) {
            p.x = std::clamp(p.x - static_cast<float>(pad), 0.0f, static_cast<float>(bgr.cols));
            p.y = std::clamp(p.y - static_cast<float>(pad), 0.0f, static_cast<float>(bgr.rows));
        }
        result.push_back(std::move(out));
    }
    // Comes after the last use of the entries that lines points to.
    memo.EndRun();
    times.lines = static_cast<int>(result.size());
    if (timings != nullptr) *timings = times;
    return result;
}

std::string OcrLinesToJson(const std::vector<OcrLine> &lines) {
    std::string out = "[";
    for (size_t i = 0; i < lines.size(); ++i) {
        if (i > 0) out += ',';
        out += "{\"text\":";
        AppendJsonString(out, lines[i].text);
        // A score of 0.9731 makes 23 characters here, so the terminator still fits.
        char number[32];
        std::snprintf(number, sizeof number, ",\"score\":%.4f,\"box\":[", lines[i].score);
        out += number;
        for (size_t k = 0; k < 4; ++k) {
            // Corners are rounded to whole pixels: (12.5, 40.2) is written as [13,40].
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

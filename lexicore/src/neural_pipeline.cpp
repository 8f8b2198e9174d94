#include "neural_pipeline.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include <opencv2/imgproc.hpp>

#include "text_recognition.h"

namespace lexicore {

namespace {

LineReading ReadBothWays(NeuralModels &models, const cv::Mat &line) {
    LineReading upright = RecognizeLine(models.recognizer, line, models.characters);
    cv::Mat turned;
    cv::rotate(line, turned, cv::ROTATE_180);
    LineReading flipped = RecognizeLine(models.recognizer, turned, models.characters);
    return flipped.score > upright.score ? flipped : upright;
}

void AppendJsonString(std::string &out, const std::string &text) {
    out += '"';
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (byte < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", byte);
            out += escaped;
        } else {
            out += c;
        }
    }
    out += '"';
}

}  // namespace

std::vector<OcrLine> ReadText(NeuralModels &models, const cv::Mat &bgr,
                              const OcrOptions &options) {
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
    std::vector<bool> flagged(boxes.size(), false);
    if (options.directionDetect) {
        size_t upsideDown = 0;
        for (size_t i = 0; i < crops.size(); ++i) {
            flagged[i] = UpsideDownProbability(models.classifier, crops[i]) > 0.5f;
            upsideDown += flagged[i] ? 1 : 0;
        }
        if (options.angleVote)
            std::fill(flagged.begin(), flagged.end(), upsideDown * 2 > crops.size());
    }

    std::vector<OcrLine> lines;
    for (size_t i = 0; i < crops.size(); ++i) {
        // The classifier takes some upright lines for upside-down ones with high confidence,
        // so a flagged line is read both ways and the surer reading wins.
        const LineReading reading = flagged[i]
                                        ? ReadBothWays(models, crops[i])
                                        : RecognizeLine(models.recognizer, crops[i], models.characters);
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

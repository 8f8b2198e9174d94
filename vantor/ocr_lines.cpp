#include "vantor/ocr_lines.h"

#include <json/value.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "base/json_text.h"

namespace qm::vantor {

namespace {

bool ReadCorners(const Json::Value &box, std::array<std::array<double, 2>, 4> &corners) {
    if (!box.isArray() || box.size() != 4) return false;
    for (Json::ArrayIndex i = 0; i < 4; ++i) {
        const Json::Value &point = box[i];
        if (!point.isArray() || point.size() != 2 || !point[0].isNumeric() || !point[1].isNumeric())
            return false;
        corners[i] = {point[0].asDouble(), point[1].asDouble()};
    }
    return true;
}

// Which side of the edge from a to b the point lies on (the sign of the cross product).
double Side(const std::array<double, 2> &a, const std::array<double, 2> &b, double x, double y) {
    return (b[0] - a[0]) * (y - a[1]) - (b[1] - a[1]) * (x - a[0]);
}

bool Inside(const OcrLine &line, double x, double y) {
    bool anyBelow = false;
    bool anyAbove = false;
    for (size_t i = 0; i < 4; ++i) {
        const double side = Side(line.corners[i], line.corners[(i + 1) % 4], x, y);
        anyBelow = anyBelow || side < 0;
        anyAbove = anyAbove || side > 0;
    }
    // Inside a convex box (or on its outline) the point is on one side of every edge.
    return !(anyBelow && anyAbove);
}

}  // namespace

std::vector<OcrLine> ParseOcrLines(const std::string &json) {
    Json::Value root;
    if (!base::ParseJsonText(json, root) || !root.isArray()) return {};
    std::vector<OcrLine> lines;
    for (const Json::Value &item : root) {
        if (!item.isObject() || !item["text"].isString() || !item["score"].isNumeric()) continue;
        OcrLine line;
        if (!ReadCorners(item["box"], line.corners)) continue;
        line.text = item["text"].asString();
        line.score = item["score"].asDouble();
        lines.push_back(std::move(line));
    }
    return lines;
}

int LineAt(const std::vector<OcrLine> &lines, double x, double y) {
    for (size_t i = lines.size(); i-- > 0;) {
        if (Inside(lines[i], x, y)) return static_cast<int>(i);
    }
    return -1;
}

OutlineColour ScoreColour(double score) {
    const double t = std::isfinite(score) ? std::clamp((score - 0.5) / 0.5, 0.0, 1.0) : 0.0;
    const auto channel = [](double v) { return static_cast<unsigned char>(std::lround(v * 255)); };
    // Red to yellow over the first half, yellow to green over the second.
    return {channel(std::min(1.0, 2 - 2 * t)), channel(std::min(1.0, 2 * t)), 0};
}

std::string LineTip(const OcrLine &line) {
    char score[32];
    std::snprintf(score, sizeof score, "%.2f", line.score);
    return line.text + "  (" + score + ")";
}

}  // namespace qm::vantor

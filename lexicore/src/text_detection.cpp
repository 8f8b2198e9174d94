/*
 * Turns a picture into ordered quads around its text lines. DetectText has ProbabilityMap resize
 * and normalise the picture and run the net, then BoxesInPicture takes quads from the map through
 * BoxesFromMap, scales them to the picture and sorts them. Boxes stay in map pixels until that
 * scaling, so the size limits apply to the map while the line tolerance applies to the picture.
 * The functions keep no state of their own.
 */
#include "text_detection.h"

#include <algorithm>
#include <cmath>
#include <opencv2/imgproc.hpp>

namespace lexicore {

namespace {

// Further contours are dropped in the order findContours lists them, not by size or score.
constexpr int kMaxCandidates = 1000;
constexpr float kMinSide = 3.0f;
constexpr int kSameLineTolerance = 10;  // pixels of top difference within one line

int RoundTo32(double side) {
    // 100 / 32 rounds to 3 and gives 96; a side of 10 rounds to 0 and is lifted to 32.
    return std::max(32, static_cast<int>(std::lround(side / 32.0)) * 32);
}

// The corners of a rotated rectangle, clockwise from the top left.
Quad OrderedCorners(const cv::RotatedRect &rect) {
    cv::Point2f points[4];
    rect.points(points);
    // Sorting by x splits the corners into a left pair and a right pair. Image y grows downwards,
    // so the smaller y is the upper point.
    std::sort(points, points + 4,
              [](const cv::Point2f &a, const cv::Point2f &b) { return a.x < b.x; });
    Quad quad;
    // Of the two leftmost points the upper one is the top left; likewise on the right.
    const bool leftSwap = points[1].y < points[0].y;
    const bool rightSwap = points[3].y < points[2].y;
    quad[0] = leftSwap ? points[1] : points[0];
    quad[3] = leftSwap ? points[0] : points[1];
    quad[1] = rightSwap ? points[3] : points[2];
    quad[2] = rightSwap ? points[2] : points[3];
    return quad;
}

// Mean map value inside the quad.
float BoxScore(const cv::Mat &map, const Quad &quad) {
    float minX = quad[0].x, maxX = quad[0].x, minY = quad[0].y, maxY = quad[0].y;
    for (const cv::Point2f &p : quad) {
        minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
    }
    // A fitted rectangle can stick out of the map, so its bounds are cut to valid pixels before
    // they are used as a region.
    const int x0 = std::clamp(static_cast<int>(std::floor(minX)), 0, map.cols - 1);
    const int x1 = std::clamp(static_cast<int>(std::ceil(maxX)), 0, map.cols - 1);
    const int y0 = std::clamp(static_cast<int>(std::floor(minY)), 0, map.rows - 1);
    const int y1 = std::clamp(static_cast<int>(std::ceil(maxY)), 0, map.rows - 1);
    // Covers only the bounds of the quad, which is why the polygon is shifted by x0 and y0. The
    // mean then counts just the pixels inside the quad.
    cv::Mat mask = cv::Mat::zeros(y1 - y0 + 1, x1 - x0 + 1, CV_8U);
    std::vector<cv::Point> polygon;
    for (const cv::Point2f &p : quad)
        polygon.emplace_back(static_cast<int>(p.x) - x0, static_cast<int>(p.y) - y0);
    cv::fillPoly(mask, std::vector<std::vector<cv::Point>>{polygon}, cv::Scalar(1));
    return static_cast<float>(cv::mean(map(cv::Rect(x0, y0, mask.cols, mask.rows)), mask)[0]);
}

// Grows a rectangle by the offset that the box's area and outline give for the ratio: the
// text core that the detector marks is narrower than the glyphs.
cv::RotatedRect Unclip(const cv::RotatedRect &rect, float ratio) {
    const double area = static_cast<double>(rect.size.width) * rect.size.height;
    const double perimeter = 2.0 * (static_cast<double>(rect.size.width) + rect.size.height);
    if (perimeter <= 0) return rect;
    // A 100 x 20 box with ratio 2 gives 2000 * 2 / 240, about 16.7 on each side, so it grows to
    // about 133 x 53.
    const auto distance = static_cast<float>(area * ratio / perimeter);
    return cv::RotatedRect(
        rect.center, cv::Size2f(rect.size.width + 2 * distance, rect.size.height + 2 * distance),
        rect.angle);
}

}  // namespace

cv::Size DetectorInputSize(cv::Size picture, int maxSideLen) {
    double ratio = 1.0;
    const int longer = std::max(picture.width, picture.height);
    if (maxSideLen > 0 && longer > maxSideLen) ratio = static_cast<double>(maxSideLen) / longer;
    // Rounding follows the scaling and treats each side alone: 1920 x 1080 with a limit of 960
    // becomes 960 x 540 and then 960 x 544. The proportions can thus shift a little, and a side
    // can be rounded up past the limit.
    return {RoundTo32(picture.width * ratio), RoundTo32(picture.height * ratio)};
}

std::vector<Quad> BoxesFromMap(const cv::Mat &map, const DetectionParams &params) {
    cv::Mat bitmap;
    cv::threshold(map, bitmap, params.boxThresh, 255, cv::THRESH_BINARY);
    // findContours needs an 8-bit image here, while threshold keeps the float type of the map.
    bitmap.convertTo(bitmap, CV_8U);
    std::vector<std::vector<cv::Point>> contours;
    // RETR_LIST also returns the outlines of holes; they go through the same filters as outer
    // outlines.
    cv::findContours(bitmap, contours, cv::RETR_LIST, cv::CHAIN_APPROX_SIMPLE);
    std::vector<Quad> boxes;
    const size_t count = std::min(contours.size(), static_cast<size_t>(kMaxCandidates));
    for (size_t i = 0; i < count; ++i) {
        const cv::RotatedRect core = cv::minAreaRect(contours[i]);
        if (std::min(core.size.width, core.size.height) < kMinSide) continue;
        // Scored on the core before growing, because the added border takes in weaker pixels and
        // would lower the mean.
        if (BoxScore(map, OrderedCorners(core)) < params.boxScore) continue;
        const cv::RotatedRect grown = Unclip(core, params.clipRatio);
        // Matters for small ratios: a 3 x 3 core with ratio 0.5 grows only to 3.75 and is dropped,
        // with ratio 2 it reaches 6 and stays.
        if (std::min(grown.size.width, grown.size.height) < kMinSide + 2) continue;
        boxes.push_back(OrderedCorners(grown));
    }
    return boxes;
}

cv::Mat ProbabilityMap(PlanNet &detector, const cv::Mat &bgr, int maxSideLen) {
    const cv::Size input = DetectorInputSize(bgr.size(), maxSideLen);
    cv::Mat resized;
    cv::resize(bgr, resized, input);
    // Per-channel normalisation of the model's training, in its BGR channel order, written
    // straight into the net's NHWC input.
    Tensor blob{1, input.height, input.width, 3, {}};
    blob.data.resize(blob.size());
    const float mean[3] = {0.485f, 0.456f, 0.406f};
    // scale and shift fold (v / 255 - mean) / deviation into one multiplication and one
    // subtraction. In channel 0 a byte of 255 becomes about 2.25 and 0 about -2.12.
    const float scale[3] = {1.0f / (255.0f * 0.229f), 1.0f / (255.0f * 0.224f),
                            1.0f / (255.0f * 0.225f)};
    const float shift[3] = {mean[0] / 0.229f, mean[1] / 0.224f, mean[2] / 0.225f};
    for (int y = 0; y < input.height; ++y) {
        const unsigned char *row = resized.ptr<unsigned char>(y);
        float *out = blob.data.data() + static_cast<size_t>(y) * input.width * 3;
        for (int i = 0; i < input.width * 3; ++i)
            out[i] = static_cast<float>(row[i]) * scale[i % 3] - shift[i % 3];
    }
    const Tensor &output = detector.Run(std::move(blob));
    // The header built below trusts these dimensions, so a different output shape must stop here.
    CV_Assert(output.c == 1 && output.h == input.height && output.w == input.width);
    return cv::Mat(output.h, output.w, CV_32F, const_cast<float *>(output.data.data())).clone();
}

std::vector<Quad> BoxesInPicture(const cv::Mat &map, cv::Size picture,
                                 const DetectionParams &params) {
    std::vector<Quad> boxes = BoxesFromMap(map, params);
    // Separate factors per axis, since each side of the input was rounded on its own.
    const float scaleX = static_cast<float>(picture.width) / static_cast<float>(map.cols);
    const float scaleY = static_cast<float>(picture.height) / static_cast<float>(map.rows);
    for (Quad &quad : boxes) {
        for (cv::Point2f &p : quad) {
            // The upper bound is the width itself, one past the last pixel column, so corners are
            // edge positions and not always valid pixel indices.
            p.x = std::clamp(std::round(p.x * scaleX), 0.0f, static_cast<float>(picture.width));
            p.y = std::clamp(std::round(p.y * scaleY), 0.0f, static_cast<float>(picture.height));
        }
    }
    // After scaling, because kSameLineTolerance is meant in picture pixels.
    SortReadingOrder(boxes);
    return boxes;
}

std::vector<Quad> DetectText(PlanNet &detector, const cv::Mat &bgr, const DetectionParams &params) {
    return BoxesInPicture(ProbabilityMap(detector, bgr, params.maxSideLen), bgr.size(), params);
}

void SortReadingOrder(std::vector<Quad> &boxes) {
    // The tolerance is kept out of this comparison: being nearly level is not transitive, and
    // std::stable_sort requires a consistent order.
    std::stable_sort(boxes.begin(), boxes.end(), [](const Quad &a, const Quad &b) {
        return a[0].y < b[0].y || (a[0].y == b[0].y && a[0].x < b[0].x);
    });
    // Boxes of one visual line may differ a little in height; order them left to right.
    for (size_t i = 1; i < boxes.size(); ++i) {
        // Moves a box left past neighbours on its line. Tops 95 at x = 300 and 100 at x = 50
        // differ by 5, so the second goes first; the walk stops at the first neighbour that needs
        // no swap.
        for (size_t j = i; j > 0; --j) {
            const Quad &left = boxes[j - 1], &right = boxes[j];
            if (std::abs(right[0].y - left[0].y) < kSameLineTolerance && right[0].x < left[0].x)
                std::swap(boxes[j - 1], boxes[j]);
            else
                break;
        }
    }
}

}  // namespace lexicore

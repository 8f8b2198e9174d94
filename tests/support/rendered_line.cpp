/*
 * Draws text with OpenCV's stroke fonts into a mask sized to fit it.
 */
#include "tests/support/rendered_line.h"

#include <opencv2/imgproc.hpp>

std::vector<RenderFont> TwoFonts() {
    return {{cv::FONT_HERSHEY_SIMPLEX, 1.2, 2}, {cv::FONT_HERSHEY_TRIPLEX, 1.2, 2}};
}

cv::Mat RenderLine(const std::string &text, const RenderFont &font) {
    int baseline = 0;
    const cv::Size size = cv::getTextSize(text, font.face, font.scale, font.thickness, &baseline);
    // putText takes the baseline's left end as its origin, so 20 + height leaves 20 rows above the
    // text and 20 below the descenders.
    cv::Mat canvas(size.height + baseline + 40, size.width + 40, CV_8UC1, cv::Scalar(0));
    cv::putText(canvas, text, cv::Point(20, 20 + size.height), font.face, font.scale,
                cv::Scalar(255), font.thickness, cv::LINE_8);
    cv::threshold(canvas, canvas, 127, 255, cv::THRESH_BINARY);
    return canvas;
}

/*
 * Wraps the caller's pixels in a handle and turns its top-left part into a thresholded grey image.
 * The handle holds only a header, so the pixels must outlive its last use, and deleting it leaves
 * them alone. A thresholded result is a separate malloc buffer that the caller owns.
 */
#include "matrix.h"

#include <opencv2/imgproc.hpp>

#include "c_boundary.h"
#include "lexicore.h"

using lexicore::Guard;

extern "C" LcMatrix *newMat(const unsigned char *pixels, int width, int height, int stride,
                            int bytesPerPixel) {
    return Guard<LcMatrix *>(nullptr, [&]() -> LcMatrix * {
        if (pixels == nullptr || width <= 0 || height <= 0) return nullptr;
        if (bytesPerPixel != 3 && bytesPerPixel != 4) return nullptr;
        // Multiplied as long long so that a large width cannot overflow int. A stride of 400 holds
        // 100 four-byte pixels; a width of 101 is refused.
        if (static_cast<long long>(stride) < static_cast<long long>(width) * bytesPerPixel)
            return nullptr;
        auto *matrix = new LcMatrix;
        // OpenCV wants a non-const pointer for a header; the library never writes through it.
        matrix->pixels = cv::Mat(height, width, bytesPerPixel == 4 ? CV_8UC4 : CV_8UC3,
                                 const_cast<unsigned char *>(pixels), static_cast<size_t>(stride));
        return matrix;
    });
}

extern "C" void delMat(LcMatrix *matrix) {
    delete matrix;
}

namespace {

// Accepts single codes only: THRESH_OTSU alone passes, but combined with THRESH_BINARY_INV it
// matches no case.
bool IsThresholdType(int type) {
    switch (type) {
        case cv::THRESH_BINARY:
        case cv::THRESH_BINARY_INV:
        case cv::THRESH_TRUNC:
        case cv::THRESH_TOZERO:
        case cv::THRESH_TOZERO_INV:
        case cv::THRESH_OTSU:
        case cv::THRESH_TRIANGLE:
            return true;
        default:
            return false;
    }
}

}  // namespace

extern "C" unsigned char *thresoldImage(int type, const LcMatrix *matrix, double threshold,
                                        double maximum, int width, int height) {
    return Guard<unsigned char *>(nullptr, [&]() -> unsigned char * {
        if (matrix == nullptr || !IsThresholdType(type) || width <= 0 || height <= 0)
            return nullptr;
        if (width > matrix->pixels.cols || height > matrix->pixels.rows) return nullptr;
        const cv::Mat source = matrix->pixels(cv::Rect(0, 0, width, height));
        cv::Mat grey;
        cv::cvtColor(source, grey,
                     source.channels() == 4 ? cv::COLOR_RGBA2GRAY : cv::COLOR_RGB2GRAY);
        // Rows are packed without padding, so pixel (x, y) ends up at y * width + x.
        unsigned char *out = lexicore::AllocBytes(static_cast<size_t>(width) * height);
        if (out == nullptr) return nullptr;
        // Threshold straight into the caller's buffer; same size and type, so no reallocation.
        cv::Mat result(height, width, CV_8UC1, out);
        try {
            cv::threshold(grey, result, threshold, maximum, type);
        } catch (...) {
            // No object owns the buffer, so it is released before Guard turns the exception into
            // null.
            std::free(out);
            throw;
        }
        if (result.data != out) {  // never expected; keep the contract if OpenCV reallocated
            std::free(out);
            return nullptr;
        }
        return out;
    });
}

/*
 * Moves pictures between files and plain byte vectors through OpenCV, turning its exceptions into
 * a false result.
 */
#include "imaging/picture_file.h"

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

namespace qm::imaging {

bool LoadPictureFile(const std::string &path, PicturePixels &out) {
    cv::Mat picture;
    try {
        picture = cv::imread(path, cv::IMREAD_COLOR);
        // imread reports a missing or undecodable file by an empty matrix, not by an exception.
        if (picture.empty()) return false;
        cv::Mat bgrx;
        // The conversion fills the added fourth channel with 0xFF.
        cv::cvtColor(picture, bgrx, cv::COLOR_BGR2BGRA);
        // The copy below takes the matrix as one block, which is right only when no padding lies
        // between its rows.
        if (!bgrx.isContinuous()) return false;
        out.width = bgrx.cols;
        out.height = bgrx.rows;
        out.bgrx.assign(bgrx.datastart, bgrx.dataend);
    } catch (const cv::Exception &) {
        return false;
    } catch (const std::bad_alloc &) {
        return false;
    }
    return true;
}

bool SaveGreyPng(const std::string &path, const GreyPicture &picture) {
    if (picture.width <= 0 || picture.height <= 0 ||
        picture.bytes.size() !=
            static_cast<size_t>(picture.width) * static_cast<size_t>(picture.height))
        return false;
    try {
        // The matrix borrows the picture's bytes without copying them, so the size check above is
        // what keeps imwrite inside the vector. The const_cast serves the constructor only;
        // imwrite just reads. It picks the format by the extension of `path`.
        const cv::Mat grey(picture.height, picture.width, CV_8UC1,
                           const_cast<unsigned char *>(picture.bytes.data()));
        return cv::imwrite(path, grey);
    } catch (const cv::Exception &) {
        return false;
    }
}

bool LoadGreyPicture(const std::string &path, GreyPicture &out) {
    try {
        const cv::Mat grey = cv::imread(path, cv::IMREAD_GRAYSCALE);
        if (grey.empty() || !grey.isContinuous()) return false;
        out.width = grey.cols;
        out.height = grey.rows;
        out.bytes.assign(grey.datastart, grey.dataend);
    } catch (const cv::Exception &) {
        return false;
    } catch (const std::bad_alloc &) {
        return false;
    }
    return true;
}

}  // namespace qm::imaging

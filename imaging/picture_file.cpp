#include "imaging/picture_file.h"

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

namespace qm::imaging {

bool LoadPictureFile(const std::string &path, PicturePixels &out) {
    cv::Mat picture;
    try {
        picture = cv::imread(path, cv::IMREAD_COLOR);
        if (picture.empty()) return false;
        cv::Mat bgrx;
        cv::cvtColor(picture, bgrx, cv::COLOR_BGR2BGRA);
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

}  // namespace qm::imaging

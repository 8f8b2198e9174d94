// The picture options of the subcommands that cut a picture as the trainer's
// view does: the view's size, a range of it and the binarisation.
#pragma once

#include <string>

#include "imaging/picture_file.h"
#include "imaging/picture_model.h"
#include "imaging/threshold_types.h"
#include "quillmark/cli_command.h"

namespace qm::quillmark {

struct ViewOptions {
    int viewWidth = 0;  // 0: the picture's own size
    int viewHeight = 0;
    imaging::ViewRect range;  // all-zero: the whole view
    int method = imaging::kDefaultThreshIndex;
    int threshold = 150;
    int maximum = 255;
};

// --view, --range, --method, --threshold and --max into `view`; an empty
// result when they are right, else what is wrong.
std::string ParseViewOptions(const CliOptions &options, ViewOptions &view);

// Why a picture could not be shown in the view; an empty message when it was.
struct ViewError {
    std::string message;
    bool commandLine = false;  // the range lies outside the picture
};

// `picture` in `view` as the trainer shows it, binarised.
ViewError ShowInView(const imaging::PicturePixels &picture, const ViewOptions &options,
                     imaging::PictureModel &view);

}  // namespace qm::quillmark

// quillmark-cli split: binarise a picture as the view does and print its glyph boxes.
#include <cstdio>
#include <string>
#include <vector>

#include "imaging/glyph_segmentation.h"
#include "imaging/picture_file.h"
#include "imaging/picture_model.h"
#include "imaging/threshold_types.h"
#include "quillmark/cli_command.h"

namespace qm::quillmark {

namespace {

const char kUsage[] =
    "--image FILE [--view WxH] [--method N --threshold N --max N] "
    "(--rows R --cols C | --regions)";

// Prints the message and hands the status back for RunSplit to return: 2 for a wrong command line,
// 1 for a failure with the picture.
int Fail(const std::string &message, int status) {
    std::fprintf(stderr, "quillmark-cli split: %s\n", message.c_str());
    return status;
}

int RunSplit(const std::vector<std::string> &args) {
    CliOptions options;
    std::string error;
    if (!options.Parse(
            args, {"--image", "--view", "--method", "--threshold", "--max", "--rows", "--cols"},
            {"--regions"}, error))
        return Fail(error, 2);
    if (!options.Has("--image")) return Fail("--image FILE is required", 2);
    const bool regions = options.Has("--regions");
    const bool projection = options.Has("--rows") || options.Has("--cols");
    // Equal flags mean that both ways of splitting were asked for, or neither. One of --rows and
    // --cols is enough to count as projection; the other then falls back to 0 and is refused by
    // the check for positive gaps.
    if (regions == projection) return Fail("give either --rows R --cols C or --regions", 2);

    int method = imaging::kDefaultThreshIndex, threshold = 150, maximum = 255, rows = 0, cols = 0;
    // The range matters beyond the message, because method is used as an index into kThreshTypes
    // further down.
    if (!options.Int("--method", imaging::kDefaultThreshIndex, method) || method < 0 ||
        method >= imaging::kThreshTypeCount)
        return Fail("--method takes a method index from 0 to 7", 2);
    if (!options.Int("--threshold", 150, threshold) || !options.Int("--max", 255, maximum))
        return Fail("--threshold and --max take integers", 2);
    if (projection) {
        if (!options.Int("--rows", 0, rows) || !options.Int("--cols", 0, cols) || rows <= 0 ||
            cols <= 0)
            return Fail("--rows and --cols take gaps greater than 0", 2);
    }

    const std::string path = options.Value("--image");
    imaging::PicturePixels picture;
    if (!imaging::LoadPictureFile(path, picture)) return Fail("cannot read picture " + path, 1);
    // The picture's own size is the default for the view, so the file is loaded before --view is
    // parsed, and an unreadable picture is reported ahead of a wrong --view.
    int viewWidth = picture.width;
    int viewHeight = picture.height;
    if (options.Has("--view") && !ParseViewSize(options.Value("--view"), viewWidth, viewHeight))
        return Fail("--view takes WIDTHxHEIGHT, both greater than 0", 2);

    imaging::PictureModel view;
    // The model is filled in steps: client size, image, binarisation, then the split, which works
    // on the binarised view.
    view.SetClientSize(viewWidth, viewHeight);
    if (!view.SetImage(picture.bgrx.data(), picture.width, picture.height, picture.Stride()))
        return Fail("out of memory for the picture", 1);
    view.Binarize(threshold, maximum, imaging::kThreshTypes[method]);

    // Either split returns 0 on success and leaves its boxes in the view, where the loop below
    // reads them.
    const int status =
        regions ? imaging::SplitByRegions(view) : imaging::SplitByProjection(view, rows, cols);
    if (status != 0) return Fail("the picture could not be split", 1);
    // One line for each box: x, y, width and height, then the text. The text comes last, so spaces
    // in it do not shift the numbers.
    for (const imaging::GlyphBox &box : view.Boxes())
        std::printf("%d %d %d %d %s\n", box.x, box.y, box.width, box.height, box.text.c_str());
    return std::fflush(stdout) == 0 ? 0 : 1;
}

}  // namespace

CliCommand SplitCommand() {
    return {"split", kUsage, RunSplit};
}

}  // namespace qm::quillmark

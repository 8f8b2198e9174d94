/*
 * Turns the picture options of a command line into checked values and prepares a binarised view
 * from them. ParseViewOptions has to succeed first, because ShowInView uses the method as an index
 * without testing it again. A range is checked in two stages: its shape while parsing, its place
 * once the picture is in the view and the shown size is known.
 */
#include "quillmark/cli_view.h"

#include <algorithm>

namespace qm::quillmark {

std::string ParseViewOptions(const CliOptions &options, ViewOptions &view) {
    if (options.Has("--view") &&
        !ParseViewSize(options.Value("--view"), view.viewWidth, view.viewHeight))
        return "--view takes WIDTHxHEIGHT, both greater than 0";
    if (options.Has("--range")) {
        imaging::ViewRect &r = view.range;
        // An all-zero range passes as the whole view. Any other needs a left and top of at least 0
        // and a positive width and height, so 10,10,10,40 is refused.
        if (!ParseRange(options.Value("--range"), r) ||
            (!r.IsZero() && (r.left < 0 || r.top < 0 || r.Width() <= 0 || r.Height() <= 0)))
            return "--range takes left,top,right,bottom with left < right and top < bottom";
    }
    if (!options.Int("--method", imaging::kDefaultThreshIndex, view.method) || view.method < 0 ||
        view.method >= imaging::kThreshTypeCount)
        return "--method takes a method index from 0 to 7";
    if (!options.Int("--threshold", 150, view.threshold) || view.threshold < 0 ||
        view.threshold > 255 || !options.Int("--max", 255, view.maximum) || view.maximum < 0 ||
        view.maximum > 255)
        return "--threshold and --max take integers from 0 to 255";
    return std::string();
}

ViewError ShowInView(const imaging::PicturePixels &picture, const ViewOptions &options,
                     imaging::PictureModel &view) {
    // Width and height fall back to the picture's own size separately, each when it is not above
    // 0.
    view.SetClientSize(options.viewWidth > 0 ? options.viewWidth : picture.width,
                       options.viewHeight > 0 ? options.viewHeight : picture.height);
    if (!view.SetImage(picture.bgrx.data(), picture.width, picture.height, picture.Stride()))
        return {"out of memory for the picture", false};
    view.Binarize(options.threshold, options.maximum, imaging::kThreshTypes[options.method]);
    // The smaller of the source and image sizes bounds the range. With 300 and 200 the shown width
    // is 200: a left of 199 passes, a left of 200 is outside. Only the left and top are tested.
    const int shownWidth = std::min(view.SourceWidth(), view.ImageWidth());
    const int shownHeight = std::min(view.SourceHeight(), view.ImageHeight());
    const imaging::ViewRect &r = options.range;
    if (!r.IsZero() && (r.left >= shownWidth || r.top >= shownHeight))
        return {"--range " + std::to_string(r.left) + "," + std::to_string(r.top) + "," +
                    std::to_string(r.right) + "," + std::to_string(r.bottom) +
                    " lies outside the picture, " + std::to_string(shownWidth) + "x" +
                    std::to_string(shownHeight) + " in the view",
                true};
    return {};
}

}  // namespace qm::quillmark

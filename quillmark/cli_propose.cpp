// quillmark-cli propose: what a picture shows, one line per text row as
// `label` will cut it, read by the neural recogniser or a font library; the
// first step of `propose | edit | label --text`.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "base/text_convert.h"
#include "imaging/picture_file.h"
#include "imaging/picture_model.h"
#include "imaging/threshold_types.h"
#include "quillmark/cli_command.h"
#include "quillmark/text_proposal.h"
#include "trainer/app_paths.h"

namespace qm::quillmark {

namespace {

const char kUsage[] =
    "--image FILE [--view WxH] [--range l,t,r,b] [--method N --threshold N --max N] "
    "[--dict FILE.traineddata] [--psm N]";

constexpr int kUnreadable = 1;
constexpr int kCommandLine = 2;

int Fail(const std::string &message, int status) {
    std::fprintf(stderr, "quillmark-cli propose: %s\n", message.c_str());
    return status;
}

std::string Absolute(const std::string &path) {
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(path, error);
    return error ? path : absolute.string();
}

struct Request {
    std::string image;
    std::string dict;  // empty: the neural recogniser
    int psm = 7;
    int viewWidth = 0;  // 0: the picture's own size
    int viewHeight = 0;
    imaging::ViewRect range;
    int method = imaging::kDefaultThreshIndex;
    int threshold = 150;
    int maximum = 255;
};

std::string ParseRequest(const std::vector<std::string> &args, Request &request) {
    CliOptions options;
    std::string error;
    if (!options.Parse(
            args,
            {"--image", "--view", "--range", "--method", "--threshold", "--max", "--dict", "--psm"},
            {}, error))
        return error;
    request.image = options.Value("--image");
    if (request.image.empty()) return "--image FILE is required";
    if (options.Has("--dict")) {
        request.dict = options.Value("--dict");
        if (request.dict.empty()) return "--dict takes FILE.traineddata";
    }
    if (options.Has("--view") &&
        !ParseViewSize(options.Value("--view"), request.viewWidth, request.viewHeight))
        return "--view takes WIDTHxHEIGHT, both greater than 0";
    if (options.Has("--range")) {
        imaging::ViewRect &r = request.range;
        if (!ParseRange(options.Value("--range"), r) ||
            (!r.IsZero() && (r.left < 0 || r.top < 0 || r.Width() <= 0 || r.Height() <= 0)))
            return "--range takes left,top,right,bottom with left < right and top < bottom";
    }
    if (!options.Int("--method", imaging::kDefaultThreshIndex, request.method) ||
        request.method < 0 || request.method >= imaging::kThreshTypeCount)
        return "--method takes a method index from 0 to 7";
    if (!options.Int("--threshold", 150, request.threshold) || request.threshold < 0 ||
        request.threshold > 255 || !options.Int("--max", 255, request.maximum) ||
        request.maximum < 0 || request.maximum > 255)
        return "--threshold and --max take integers from 0 to 255";
    if (!options.Int("--psm", 7, request.psm) || request.psm < 0 || request.psm > 12)
        return "--psm takes an integer from 0 to 12";
    return std::string();
}

int RunPropose(const std::vector<std::string> &args) {
    Request request;
    const std::string usageError = ParseRequest(args, request);
    if (!usageError.empty()) return Fail(usageError, kCommandLine);

    imaging::PicturePixels picture;
    if (!imaging::LoadPictureFile(request.image, picture))
        return Fail("cannot read picture " + request.image, kUnreadable);
    if (!request.dict.empty() && !std::ifstream(request.dict, std::ios::binary))
        return Fail("cannot read font library " + request.dict, kUnreadable);

    imaging::PictureModel view;
    view.SetClientSize(request.viewWidth > 0 ? request.viewWidth : picture.width,
                       request.viewHeight > 0 ? request.viewHeight : picture.height);
    if (!view.SetImage(picture.bgrx.data(), picture.width, picture.height, picture.Stride()))
        return Fail("out of memory for the picture", kUnreadable);
    view.Binarize(request.threshold, request.maximum, imaging::kThreshTypes[request.method]);
    const int shownWidth = std::min(view.SourceWidth(), view.ImageWidth());
    const int shownHeight = std::min(view.SourceHeight(), view.ImageHeight());
    if (!request.range.IsZero() &&
        (request.range.left >= shownWidth || request.range.top >= shownHeight))
        return Fail("--range lies outside the picture, " + std::to_string(shownWidth) + "x" +
                        std::to_string(shownHeight) + " in the view",
                    kCommandLine);

    const std::optional<ProposalPicture> taken = TakeProposalPicture(view, request.range);
    if (!taken) return 0;  // nothing to read: no rows, no text
    // The models and the test folder lie in the program folder, which becomes
    // the current one.
    if (!request.dict.empty()) request.dict = Absolute(request.dict);
    trainer::InitEnvironment();
    const LineReader reader = request.dict.empty()
                                  ? NeuralLineReader(base::WideToAnsi(trainer::g_appDir) + "modes")
                                  : DictionaryLineReader(request.dict, request.psm);
    const std::optional<Proposal> proposal = ProposeText(*taken, reader);
    if (!proposal)
        return request.dict.empty()
                   ? Fail("cannot load the neural models of the program folder's modes/",
                          kUnreadable)
                   : Fail("the engine cannot load font library " + request.dict, kUnreadable);
    std::fputs(proposal->Text().c_str(), stdout);
    return std::fflush(stdout) == 0 ? 0 : 1;
}

}  // namespace

CliCommand ProposeCommand() {
    return {"propose", kUsage, RunPropose};
}

}  // namespace qm::quillmark

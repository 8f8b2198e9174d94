// quillmark-cli propose: what a picture shows, one line per text row as
// `label` will cut it, read by the neural recogniser or a font library; the
// first step of `propose | edit | label --text`.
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
#include "quillmark/cli_view.h"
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

// Used before the current folder changes, so that a relative path still means the folder the user
// started in. If it cannot be resolved, it is passed on unchanged.
std::string Absolute(const std::string &path) {
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(path, error);
    return error ? path : absolute.string();
}

struct Request {
    std::string image;
    std::string dict;  // empty: the neural recogniser
    // Used only with a font library; 7 is Tesseract's mode for a single line of text.
    int psm = 7;
    ViewOptions view;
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
    // Has separates an absent --dict, which means the neural recogniser, from an empty value,
    // which would otherwise select it silently.
    if (options.Has("--dict")) {
        request.dict = options.Value("--dict");
        if (request.dict.empty()) return "--dict takes FILE.traineddata";
    }
    const std::string viewError = ParseViewOptions(options, request.view);
    if (!viewError.empty()) return viewError;
    // The limits are tested only after Int has succeeded. A bad --psm is refused even without
    // --dict, where the number has no use.
    if (!options.Int("--psm", 7, request.psm) || request.psm < 0 || request.psm > 12)
        return "--psm takes an integer from 0 to 12";
    return std::string();
}

// Loads the picture, shows it in the view, takes the part to read and prints what the chosen
// reader makes of it. Only the text goes to stdout, so that it can be piped on; messages go to
// stderr through Fail.
int RunPropose(const std::vector<std::string> &args) {
    Request request;
    const std::string usageError = ParseRequest(args, request);
    if (!usageError.empty()) return Fail(usageError, kCommandLine);

    imaging::PicturePixels picture;
    if (!imaging::LoadPictureFile(request.image, picture))
        return Fail("cannot read picture " + request.image, kUnreadable);
    // Shows early, before the view is built, that the file can be opened. Whether the engine can
    // load it turns out in ProposeText.
    if (!request.dict.empty() && !std::ifstream(request.dict, std::ios::binary))
        return Fail("cannot read font library " + request.dict, kUnreadable);

    imaging::PictureModel view;
    const ViewError shown = ShowInView(picture, request.view, view);
    if (!shown.message.empty())
        return Fail(shown.message, shown.commandLine ? kCommandLine : kUnreadable);

    const std::optional<ProposalPicture> taken = TakeProposalPicture(view, request.view.range);
    if (!taken) return 0;  // nothing to read: no rows, no text
    // The models and the test folder lie in the program folder, which becomes
    // the current one.
    if (!request.dict.empty()) request.dict = Absolute(request.dict);
    trainer::InitEnvironment();
    // An empty dict selects the neural reader, which is why Absolute above is applied only to a
    // path that was given.
    const LineReader reader = request.dict.empty()
                                  ? NeuralLineReader(base::WideToAnsi(trainer::g_appDir) + "modes")
                                  : DictionaryLineReader(request.dict, request.psm);
    // No proposal means that the reader could not be loaded; dict then tells which of the two it
    // was.
    const std::optional<Proposal> proposal = ProposeText(*taken, reader);
    if (!proposal)
        return request.dict.empty()
                   ? Fail("cannot load the neural models of the program folder's modes/",
                          kUnreadable)
                   : Fail("the engine cannot load font library " + request.dict, kUnreadable);
    std::fputs(proposal->Text().c_str(), stdout);
    // A write error may surface only at the flush, and the next step of a pipe would then work on
    // cut-off text, so it counts as a failure.
    return std::fflush(stdout) == 0 ? 0 : 1;
}

}  // namespace

CliCommand ProposeCommand() {
    return {"propose", kUsage, RunPropose};
}

}  // namespace qm::quillmark

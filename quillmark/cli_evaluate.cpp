// quillmark-cli evaluate: the character accuracy of a font library on a
// picture whose rows' text is known, and of a stock model beside it.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "imaging/row_text.h"
#include "quillmark/cli_command.h"
#include "testing/evaluate_picture.h"
#include "testing/language_file_check.h"
#include "testing/language_name.h"
#include "trainer/app_paths.h"
#include "training/workspace.h"

namespace qm::quillmark {

namespace {

const char kUsage[] =
    "--dict FILE.traineddata --image FILE --text FILE [--psm N] [--oem N] "
    "[--method N --threshold N --max N] [--against eng|chi_sim]";

// Exit statuses besides 0.
constexpr int kUnusable = 1;
// For a wrong command line, as against input that cannot be used.
constexpr int kCommandLine = 2;

constexpr size_t kConfusionsShown = 10;
constexpr int kStockOem = 3;  // a stock model reads with its own default engine

// Returns the status it was given, so that a caller can report and leave in one statement.
int Fail(const std::string &message, int status) {
    std::fprintf(stderr, "quillmark-cli evaluate: %s\n", message.c_str());
    return status;
}

// Both limits are allowed values. Int stores the number before the limits are tested, so out may
// hold one outside them when this returns false, and the caller must not go on with it.
bool IntOption(const CliOptions &options, const char *name, int fallback, int low, int high,
               int &out, std::string &error) {
    if (options.Int(name, fallback, out) && out >= low && out <= high) return true;
    error = std::string(name) + " takes an integer from " + std::to_string(low) + " to " +
            std::to_string(high);
    return false;
}

// The error_code form reports a failure without throwing; the path is then used as it was given.
std::string Absolute(const std::string &path) {
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(path, error);
    return error ? path : absolute.string();
}

// Prints the figures under `name`; the exit status of the run.
int Report(const std::string &name, const testing::RecognizeRequest &request,
           const std::vector<std::string> &rows) {
    const testing::Evaluation evaluation = testing::EvaluatePicture(request, rows);
    // A picture in which no text was found is a result like any other and still gets its figures.
    // The remaining statuses end the run with a message, and only a missing dictionary counts as a
    // command line error.
    switch (evaluation.status) {
        case testing::RecognizeStatus::Text:
        case testing::RecognizeStatus::NoText:
            break;
        case testing::RecognizeStatus::NotLoaded:
            return Fail(testing::NotLoadedMessage(request.dictPath, request.oem), kUnusable);
        case testing::RecognizeStatus::UnreadablePicture:
            return Fail("cannot read picture " + request.imagePath, kUnusable);
        case testing::RecognizeStatus::NoPicture:
            return Fail("the picture is empty", kUnusable);
        case testing::RecognizeStatus::NoDictionary:
            return Fail("--dict FILE.traineddata is required", kCommandLine);
    }
    std::printf("%s: %s\n", name.c_str(),
                testing::AccuracyText(evaluation.accuracy, kConfusionsShown).c_str());
    return 0;
}

// Settles the command line first and the text file next, and only then starts the engine's work.
// The picture and the font library are not opened here: trouble with them comes back as a status
// in Report.
int RunEvaluate(const std::vector<std::string> &args) {
    CliOptions options;
    std::string error;
    if (!options.Parse(args,
                       {"--dict", "--image", "--text", "--psm", "--oem", "--method", "--threshold",
                        "--max", "--against"},
                       {}, error))
        return Fail(error, kCommandLine);
    testing::RecognizeRequest request;
    request.dictPath = options.Value("--dict");
    request.imagePath = options.Value("--image");
    const std::string textPath = options.Value("--text");
    // An option left out and one with an empty value both end here, because Value returns an empty
    // string for either.
    if (request.dictPath.empty() || request.imagePath.empty() || textPath.empty())
        return Fail("--dict, --image and --text are required", kCommandLine);
    const std::string against = options.Value("--against");
    // Has is asked so that an empty value is refused; testing the value alone could not tell it
    // from a run without the option.
    if (options.Has("--against") && against != "eng" && against != "chi_sim")
        return Fail("--against takes eng or chi_sim", kCommandLine);
    // Several rows are one block of text: page segmentation mode 6.
    if (!IntOption(options, "--psm", 6, 0, 12, request.psm, error) ||
        !IntOption(options, "--oem", 3, 0, 3, request.oem, error) ||
        !IntOption(options, "--method", imaging::kDefaultThreshIndex, 0,
                   imaging::kThreshTypeCount - 1, request.method, error) ||
        !IntOption(options, "--threshold", 150, 0, 255, request.threshold, error) ||
        !IntOption(options, "--max", 255, 0, 255, request.maximum, error))
        return Fail(error, kCommandLine);

    std::string text;
    if (!ReadCliFile(textPath, text)) return Fail("cannot read text " + textPath, kUnusable);
    const imaging::RowTextParse parsed = imaging::ParseRowText(text);
    if (!parsed.Ok()) return Fail("text " + textPath + ": " + parsed.error, kUnusable);
    std::vector<std::string> rows;
    for (const imaging::RowText &row : parsed.rows) rows.push_back(imaging::RowLabels(row));
    if (rows.empty()) return Fail("text " + textPath + " holds no row", kUnusable);

    // The test folder lies in the program folder, which becomes the current one.
    request.dictPath = Absolute(request.dictPath);
    // The text path needs no such step, since that file has been read already.
    request.imagePath = Absolute(request.imagePath);
    trainer::InitEnvironment();
    const int status = Report(testing::LanguageFromDictPath(request.dictPath), request, rows);
    // The stock model is read only after the font library has given its figures, so a failure of
    // the library is reported alone.
    if (status != 0 || against.empty()) return status;
    // A copy, so that picture, segmentation mode and threshold settings stay the same and the two
    // figures can be compared. Only the model and the engine change: with --oem 1 the library is
    // read with 1 and the stock model with 3.
    testing::RecognizeRequest stock = request;
    stock.dictPath = training::BaseModelPath(against);
    stock.oem = kStockOem;
    return Report("stock " + against, stock, rows);
}

}  // namespace

// The entry holds plain pointers; the literal, kUsage and the function last as long as the
// program.
CliCommand EvaluateCommand() {
    return {"evaluate", kUsage, RunEvaluate};
}

}  // namespace qm::quillmark

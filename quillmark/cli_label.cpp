// quillmark-cli label: cut a picture by the text it shows, one line per text
// row, and add every glyph with its character to a sample file.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "imaging/picture_file.h"
#include "imaging/picture_model.h"
#include "imaging/threshold_types.h"
#include "quillmark/cli_command.h"
#include "quillmark/cli_view.h"
#include "quillmark/text_labelling.h"
#include "trainer/kept_rows.h"
#include "trainer/sample_library.h"

namespace qm::quillmark {

namespace {

const char kUsage[] =
    "--image FILE --text FILE --samples FILE [--view WxH] [--range l,t,r,b] "
    "[--method N --threshold N --max N]";

// Exit statuses besides 0.
constexpr int kUnreadable = 1;
constexpr int kCommandLine = 2;
// Picture and text could both be read but do not go together: no text, no fitting cut, or one
// drawing with two labels.
constexpr int kNoMatch = 3;

int Fail(const std::string &message, int status) {
    std::fprintf(stderr, "quillmark-cli label: %s\n", message.c_str());
    return status;
}

struct Request {
    std::string image;
    std::string text;
    std::string samples;
    ViewOptions view;
};

// The command line into `request`; an empty result when it is right.
std::string ParseRequest(const std::vector<std::string> &args, Request &request) {
    // Values are checked for presence only; whether the files can be read is left to RunLabel. A
    // message goes back instead of a status, as each fault found here gets kCommandLine.
    CliOptions options;
    std::string error;
    if (!options.Parse(args,
                       {"--image", "--text", "--samples", "--view", "--range", "--method",
                        "--threshold", "--max"},
                       {}, error))
        return error;
    request.image = options.Value("--image");
    request.text = options.Value("--text");
    request.samples = options.Value("--samples");
    if (request.image.empty() || request.text.empty() || request.samples.empty())
        return "--image FILE, --text FILE and --samples FILE are required";
    const std::string viewError = ParseViewOptions(options, request.view);
    if (!viewError.empty()) return viewError;
    return std::string();
}

// The sample file as it is now: missing (a new one) or one this program can
// add to; anything else is left alone.
std::string CheckSampleFile(const std::string &path) {
    std::error_code error;
    // exists also returns false when it fails, so error has to be clear before the file counts as
    // missing.
    if (!std::filesystem::exists(path, error) && !error) return std::string();
    std::string bytes;
    if (error || !ReadCliFile(path, bytes)) return "cannot read sample file " + path;
    // An empty file is accepted like a new one. The check comes before the cutting, so that a file
    // of another kind is refused before AddAll could write to it.
    if (!bytes.empty() && !trainer::IsSampleFileText(bytes))
        return "sample file " + path + " is not a sample library (a JSON array)";
    return std::string();
}

// Where one drawing was typed as two characters.
std::string SamePixelsText(const TextLabelling &labelling, const TextLabelling::Conflict &c) {
    const std::vector<TextLabelling::Row> &rows = labelling.Rows();
    // Rows in a Conflict count from 1, so row 1 is element 0.
    const auto rowText = [&](int row) { return rows[static_cast<size_t>(row) - 1].text; };
    // Reads, for example: row 3 "10": "0" has the same pixels as "O" in row 1 "OK".
    return "row " + std::to_string(c.secondRow) + " \"" + rowText(c.secondRow) + "\": \"" +
           c.secondLabel + "\" has the same pixels as \"" + c.firstLabel + "\" in row " +
           std::to_string(c.firstRow) + " \"" + rowText(c.firstRow) + "\"";
}

// For a conflict that ends the run before anything is added.
std::string ConflictText(const TextLabelling &labelling, const TextLabelling::Conflict &conflict) {
    return SamePixelsText(labelling, conflict) + "; one drawing can have one label only";
}

// For a pair that does not stop the run: the other samples are added and this text is printed as a
// notice.
std::string LeftOutText(const TextLabelling &labelling, const TextLabelling::Conflict &lookAlike) {
    return SamePixelsText(labelling, lookAlike) +
           "; many faces draw the two alike, so that drawing is left out";
}

// Goes from checks to writes: the command line, the files, the view and the cut come first, and
// AddAll and KeepRows are reached only when SamplesToAdd reports no conflict.
int RunLabel(const std::vector<std::string> &args) {
    Request request;
    const std::string usageError = ParseRequest(args, request);
    if (!usageError.empty()) return Fail(usageError, kCommandLine);

    imaging::PicturePixels picture;
    if (!imaging::LoadPictureFile(request.image, picture))
        return Fail("cannot read picture " + request.image, kUnreadable);
    std::string text;
    if (!ReadCliFile(request.text, text))
        return Fail("cannot read text " + request.text, kUnreadable);
    const std::string sampleError = CheckSampleFile(request.samples);
    if (!sampleError.empty()) return Fail(sampleError, kUnreadable);

    imaging::PictureModel view;
    // An empty message means success. Otherwise commandLine tells whether the options were at
    // fault, exit status 2, or the picture, exit status 1.
    const ViewError shown = ShowInView(picture, request.view, view);
    if (!shown.message.empty())
        return Fail(shown.message, shown.commandLine ? kCommandLine : kUnreadable);

    TextLabelling labelling;
    // Cut returns nothing here; its outcome is read from GetState, and Error holds the wording for
    // a fault in the text or the cut.
    labelling.Cut(view, request.view.range, text);
    switch (labelling.GetState()) {
        case TextLabelling::State::kNoPicture:
            return Fail("the picture is empty", kUnreadable);
        case TextLabelling::State::kTextError:
            return Fail("text " + request.text + ": " + labelling.Error(), kUnreadable);
        // The input was readable in these two cases, so they get kNoMatch and not kUnreadable.
        case TextLabelling::State::kNoText:
        case TextLabelling::State::kCutError:
            return Fail(labelling.Error(), kNoMatch);
        case TextLabelling::State::kCut:
            break;
    }
    const TextLabelling::Samples samples = labelling.SamplesToAdd();
    if (samples.conflict) return Fail(ConflictText(labelling, *samples.conflict), kNoMatch);

    trainer::SampleLibrary library;
    // The path is set before Load and AddAll, neither of which is told the file. When Load returns
    // false the run goes on, so that a missing file can be created; messages of a successful load
    // are printed without stopping.
    library.SetPath(request.samples);
    if (library.Load())  // a new file is no fault
        for (const std::string &message : library.LoadMessages())
            std::fprintf(stderr, "quillmark-cli label: %s\n", message.c_str());
    const trainer::SampleLibrary::BatchResult added = library.AddAll(samples.rows, samples.places);
    if (!added.written) return Fail("cannot write sample file " + request.samples, kUnreadable);
    // By now the samples are in their file, so a failure here ends with status 1 although the
    // sample file has been written.
    const std::string rowsFolder = trainer::KeptRowsFolder(request.samples);
    if (!trainer::KeepRows(rowsFolder, labelling.RowPictures(view)))
        return Fail("cannot write the rows into " + rowsFolder, kUnreadable);

    // Notices and totals go to stderr, which leaves stdout with nothing but the row lines.
    for (const TextLabelling::Conflict &lookAlike : samples.leftOut)
        std::fprintf(stderr, "quillmark-cli label: %s\n",
                     LeftOutText(labelling, lookAlike).c_str());
    // One line per row: its number from 1, the count of glyphs and the text, such as "2 4 word".
    // The index starts at 0, hence the + 1.
    for (const TextLabelling::Row &row : labelling.Rows())
        std::printf("%d %zu %s\n", row.cut.index + 1, row.cut.glyphs.size(), row.text.c_str());
    std::fprintf(stderr, "quillmark-cli label: %d added, %d relabelled, %d already there\n",
                 added.added, added.relabelled, added.unchanged);
    // Output is buffered, so a full disk or a closed pipe may only show when it is flushed. The
    // samples stay written even then.
    return std::fflush(stdout) == 0 ? 0 : 1;
}

}  // namespace

CliCommand LabelCommand() {
    return {"label", kUsage, RunLabel};
}

}  // namespace qm::quillmark

#include "training/lstm_chain.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <iterator>
#include <mutex>
#include <optional>
#include <set>
#include <sstream>
#include <system_error>
#include <thread>
#include <vector>

#include "base/text_convert.h"
#include "base/utf8_characters.h"
#include "lexicore.h"
#include "trainer/kept_rows.h"
#include "training/job_outcome.h"
#include "training/library_whitelist.h"
#include "training/line_page.h"
#include "training/lstm_weight_average.h"
#include "training/new_lines_page.h"
#include "training/reading_settings.h"
#include "training/spliced_lines.h"
#include "training/tool_runner.h"
#include "training/traineddata_file.h"
#include "training/workspace.h"

namespace qm::training {

namespace {

// Tesseract's own training files come from the boxes, but only where its page
// layout found a row: a face drawn in separate bars (a small segment display,
// dark on light) is all blobs that fill their box, which the layout sets
// aside when it sizes rows, and it finds none.
std::string LayoutOptions(bool filledBlobsKept) {
    return filledBlobsKept ? std::string(" -c ") + kFilledBlobsKeptOption : std::string();
}

}  // namespace

ToolArguments LstmTesseractArguments(const std::string &lang, int psm, bool filledBlobsKept) {
    return ToolArguments::Format(
        NativeSeparators("tmp\\tmp.font.exp0.tif tmp\\tmp.font.exp0 -l %s --psm %d") +
            LayoutOptions(filledBlobsKept) + " lstm.train",
        {lang, std::to_string(psm)});
}

ToolArguments LstmExtractArguments(const std::string &lang) {
    return ToolArguments::Format(NativeSeparators("-e %s tmp\\tmp.lstm"), {BaseModelPath(lang)});
}

std::string RunFileName(const std::string &name, int run) {
    if (run <= 0) return name;
    const size_t dot = name.find('.');
    const std::string number = std::to_string(run + 1);
    return dot == std::string::npos ? name + number
                                    : name.substr(0, dot) + number + name.substr(dot);
}

ToolArguments LstmLinesArguments(const std::string &lang, int run, bool filledBlobsKept) {
    const std::string lines = NativeSeparators("tmp\\") + RunFileName("lines", run);
    return ToolArguments::Format(
        "%s %s -l %s --psm 6" + LayoutOptions(filledBlobsKept) + " lstm.train",
        {lines + ".tif", lines, lang});
}

ToolArguments LstmTrainingArguments(const std::string &lang, int iterations, double learningRate,
                                    const std::string &continueFrom, int run) {
    char rate[96] = "";
    if (learningRate > 0)
        std::snprintf(rate, sizeof rate, "--reset_learning_rate --learning_rate %g ", learningRate);
    return ToolArguments::Format(
        std::string("--traineddata=%s --debug_interval -1 --max_iterations %d ") + rate +
            "--continue_from=%s --model_output=%s --train_listfile=%s",
        {BaseModelPath(lang), std::to_string(iterations),
         continueFrom.empty() ? TmpPath("tmp.lstm") : continueFrom,
         TmpPath(RunFileName("model", run)), TmpPath(RunFileName("tmp.training_files.txt", run))});
}

std::string IterationsNote(int iterations, int linePictures) {
    if (iterations <= 0 || iterations >= linePictures) return "";
    // Measured on one library of three faces (1356 pictures): .991 / .991 of
    // the held-out text (dark / light) at 400 iterations, .995 / .998 at 800.
    char note[200];
    std::snprintf(note, sizeof note,
                  "%d iteration%s show%s each of the %d line pictures %.2g times on average; "
                  "more iterations read better, up to at least one per line picture.\n",
                  iterations, iterations == 1 ? "" : "s", iterations == 1 ? "s" : "", linePictures,
                  static_cast<double>(iterations) / linePictures);
    return note;
}

bool ParseTrainingProgress(const std::string &line, int &iteration, double &errorPercent) {
    const std::string at = "At iteration ";
    const size_t start = line.find(at);
    if (start == std::string::npos) return false;
    // "At iteration L/T/S": learning, training and sample iterations; the
    // limit counts training iterations.
    char *end = nullptr;
    long reached = std::strtol(line.c_str() + start + at.size(), &end, 10);
    if (end == line.c_str() + start + at.size()) return false;
    if (*end == '/') {
        char *second = end + 1;
        reached = std::strtol(second, &end, 10);
        if (end == second) return false;
    }
    // Tesseract 4 says "char train", 5 "BCER train".
    size_t error = std::string::npos;
    for (const char *name : {"BCER train=", "char train="}) {
        error = line.find(name, start);
        if (error != std::string::npos) {
            error += std::strlen(name);
            break;
        }
    }
    if (error == std::string::npos) return false;
    const char *number = line.c_str() + error;
    const double percent = std::strtod(number, &end);
    if (end == number) return false;
    iteration = static_cast<int>(reached);
    errorPercent = percent;
    return true;
}

namespace {

// lstmtraining keeps a run's latest state under its output name.
std::string RunCheckpoint(int run) {
    return TmpPath(RunFileName("model", run) + "_checkpoint");
}

}  // namespace

ToolArguments LstmStopArguments(const std::string &lang, int run) {
    return ToolArguments::Format(
        "--stop_training --continue_from=%s --traineddata=%s --model_output=%s",
        {RunCheckpoint(run), BaseModelPath(lang), TmpPath(RunFileName("tmp.traineddata", run))});
}

bool ReadLstmCharacterSet(const std::string &modelPath, std::set<std::string> &characters) {
    std::vector<uint8_t> bytes;
    TraineddataFile model;
    if (!ReadBinaryFile(modelPath, bytes) || !ParseTraineddata(bytes, model)) return false;
    if (model.present.size() <= kTessdataLstmUnicharset || !model.present[kTessdataLstmUnicharset])
        return false;
    const auto &component = model.components[kTessdataLstmUnicharset];
    std::istringstream text(std::string(component.begin(), component.end()));
    std::string line;
    std::getline(text, line);  // the count
    while (std::getline(text, line)) {
        const std::string unichar = line.substr(0, line.find(' '));
        if (unichar.empty()) continue;
        characters.insert(unichar == "NULL" ? std::string(" ") : unichar);
    }
    return !characters.empty();
}

namespace {

// Whether the lines come from the rows kept with the library.
bool LearnsFromKeptRows(const TrainJob &job) {
    return (job.lines.keptRows || job.lines.splicedLines) && !job.rowsFolder.empty();
}

// The file written by the final run gets its reading settings (with library
// characters, the whitelist too, without the base model's word lists); it is
// rewritten beside itself and moved over it, so a failed write leaves it as
// the run wrote it.
void SetUpReading(const TrainJob &job, std::string &output) {
    std::string characters;
    if (job.libraryCharactersOnly) {
        std::vector<std::string> rowTexts;
        if (LearnsFromKeptRows(job))
            for (const trainer::KeptRow &row : trainer::LoadKeptRows(job.rowsFolder))
                rowTexts.push_back(row.text);
        characters = LibraryCharacters(job.samples, rowTexts);
    }
    const std::string path = TmpPath("tmp.traineddata");
    const std::string rewrittenPath = path + ".rewritten";
    std::vector<uint8_t> bytes;
    TraineddataFile file;
    bool limited = false, written = ReadBinaryFile(path, bytes) && ParseTraineddata(bytes, file);
    if (written) {
        AppendToConfig(file, kProportionalWords);
        limited = job.libraryCharactersOnly && AddCharacterWhitelist(file, characters);
        if (limited) DropBaseWordLists(file);
        written = WriteBinaryFile(rewrittenPath, SerializeTraineddata(file)) &&
                  std::rename(rewrittenPath.c_str(), path.c_str()) == 0;
        if (!written) std::remove(rewrittenPath.c_str());
    }
    std::string note;
    if (job.libraryCharactersOnly && limited && written) {
        size_t count = 0;
        for (const char c : characters) count += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
        note = "The trained file reads only the " + std::to_string(count) +
               " characters of the sample library, without the base model's word lists.\n";
    } else if (job.libraryCharactersOnly) {
        note =
            "The trained file could not be limited to the characters of the sample library; "
            "it reads every character of the base model.\n";
    }
    if (!written)
        note +=
            "The trained file's reading settings could not be written; Tesseract may "
            "leave the last glyph of a monospace row unread.\n";
    if (note.empty()) return;
    output += note;
    if (auto window = MainWindowSink()) window->PostToolLine(note);
}

}  // namespace

std::string UnencodableCharacters(const std::string &label,
                                  const std::set<std::string> &characters) {
    size_t longest = 0;
    for (const auto &c : characters) longest = std::max(longest, c.size());
    std::vector<std::string> missing;
    size_t i = 0;
    while (i < label.size()) {
        // Longest match first, as Tesseract spells a transcription.
        size_t matched = 0;
        for (size_t n = std::min(longest, label.size() - i); n > 0 && matched == 0; --n)
            if (characters.count(label.substr(i, n)) != 0) matched = n;
        if (matched != 0) {
            i += matched;
            continue;
        }
        const size_t n = base::Utf8CharacterLength(label, i);
        const std::string character = label.substr(i, n);
        bool seen = false;
        for (const auto &m : missing) seen = seen || m == character;
        if (!seen) missing.push_back(character);
        i += n;
    }
    std::string text;
    for (const auto &m : missing) text += m;
    return text;
}

namespace {

// lstmtraining repeats "Can't encode transcription" for ever on a label its
// base cannot spell: such labels stop the chain before any tool runs.
bool LabelsFitBase(const TrainJob &job, std::string &output) {
    std::set<std::string> characters;
    if (!ReadLstmCharacterSet(BaseModelPath(job.lang), characters))
        return true;  // later steps fail
    std::string missing;
    for (const auto &sample : job.samples) {
        const std::string more = UnencodableCharacters(sample.second, characters);
        for (const std::string &character : base::Utf8Characters(more))
            if (missing.find(character) == std::string::npos) missing += character;
    }
    if (missing.empty()) return true;
    output += "The base model " + job.lang +
              " has no LSTM code for these label characters: " + missing +
              "\nRelabel or remove those samples, or choose the other template.\n";
    return false;
}

// A training error this high at the end means the network fell apart: runs
// that learn end below a quarter, one that broke early and half recovered
// ended at 83 %.
constexpr double kDivergedErrorPercent = 50.0;
// Slower rates tried from the base while the runs fall apart by the look:
// half the rate, then a quarter (Chinese lines at twice the usual rate fell
// apart at the first two in one run of three).
constexpr int kSlowerRates = 2;
// A line training that still ends this high after every try reads nothing
// (runs fallen apart end at 97-99.7 %; one half recovered at 83 % still read
// most of a screen): its file is not written.
constexpr double kUselessErrorPercent = 90.0;
constexpr int kEarlyLookIteration = 400;
// Below this the error of half the iterations says too little.
constexpr int kShortestLookedAt = 400;
// Lines train at their full rate for three quarters of the iterations, at
// most this far, and on at half of it: at the full rate, 2400 iterations
// over-trained some faces (a 14-segment face read .928 of a held-out screen,
// .990 at 400 iterations), and 400 read better with the last 100 slower.
constexpr int kFullRateIterations = 800;

bool RunLstmTraining(const ToolArguments &arguments, std::string &output,
                     const ToolLineObserver &onLine = nullptr, bool toWindow = true) {
    const uint32_t limitMs = std::min(kLstmTrainingTimeLimitMs, ToolTimeLimitMs());
    const ToolRunReport report =
        RunToolReport(ToolPath("lstmtraining"), arguments, output, limitMs, onLine, toWindow);
    if (!report.timedOut) return true;
    output += "lstmtraining was still running after " + std::to_string(limitMs / 60000) +
              " minutes and was ended.\n";
    return false;
}

// Rows whose text the base cannot spell would stop lstmtraining: left out.
std::vector<trainer::KeptRow> SpellableRows(const TrainJob &job, std::string &output) {
    std::vector<trainer::KeptRow> rows = trainer::LoadKeptRows(job.rowsFolder);
    std::set<std::string> characters;
    if (rows.empty() || !ReadLstmCharacterSet(BaseModelPath(job.lang), characters)) return rows;
    std::vector<trainer::KeptRow> kept;
    for (trainer::KeptRow &row : rows) {
        const std::string missing = UnencodableCharacters(base::Utf8ToAnsi(row.text), characters);
        if (missing.empty())
            kept.push_back(std::move(row));
        else
            output += "The row \"" + row.text + "\" was left out: the base model " + job.lang +
                      " has no LSTM code for " + missing + "\n";
    }
    return kept;
}

// The lines page of a run and its box file in the workspace; false when
// there are no lines. Each run splices its own lines from the same rows;
// `splicedCount` receives how many.
bool WriteLinesPage(const TrainJob &job, int run, std::string &output, size_t &splicedCount) {
    std::vector<LinePicture> lines;
    std::vector<trainer::KeptRow> rows;
    if (LearnsFromKeptRows(job)) rows = SpellableRows(job, output);
    // Spliced lines still come from the grey rows: their glyphs, set at new
    // fractions of a pixel, binarise as on screens the rows did not show
    // (spliced from the binarised rows, the Chinese faces read worse).
    std::vector<trainer::KeptRow> labelled = rows;
    const size_t asLabelled = TakeLabelledBinarisation(labelled);
    if (asLabelled > 0)
        output += std::to_string(asLabelled) + " of " + std::to_string(rows.size()) +
                  " kept rows are learnt binarised as they were when labelled.\n";
    if (job.lines.keptRows) lines = RowLines(labelled);
    std::vector<LinePicture> spliced;
    std::vector<LinePicture> composed;
    std::set<std::string> splicedCharacters;
    size_t faceCount = 0;
    if (job.lines.splicedLines) {
        uint32_t seed = 20261216u + 7919u * static_cast<uint32_t>(run);
        const std::vector<RowPieces> faces = CutKeptRows(rows);
        faceCount = faces.size();
        for (const RowPieces &face : faces) {
            for (const RowPiece &piece : face.pieces) splicedCharacters.insert(piece.label);
            for (const LinePicture &line :
                 SplicedLines(face, SplicedLineCount(face), seed++, kClosedLineShare))
                spliced.push_back(Binarised(line));
        }
    }
    if (job.lines.composedLines) {
        std::vector<TrainGlyph> glyphs = DecodeSamples(job.samples, job.places);
        // Characters the spliced lines show need no composed lines of their
        // own; those of glyphs labelled one by one do.
        if (job.lines.composedOnlyWhereNotSpliced && !splicedCharacters.empty())
            glyphs.erase(
                std::remove_if(glyphs.begin(), glyphs.end(),
                               [&](const TrainGlyph &g) {
                                   return splicedCharacters.count(base::AnsiToUtf8(g.label)) != 0;
                               }),
                glyphs.end());
        const int count = glyphs.empty()              ? 0
                          : splicedCharacters.empty() ? ComposedLineCount(glyphs)
                                                      : ComposedLineCount(glyphs, 2);
        for (LinePicture &line : ComposedLines(glyphs, count, 20261215u))
            composed.push_back(std::move(line));
    }
    // Side by side, so that many lines still make a page Tesseract takes.
    const LinePage page = PlaceBeside(PlaceBeside(StackLines(lines, job.lines.rowCopies, 1u),
                                                  StackLines(spliced, job.lines.splicedCopies, 2u)),
                                      StackLines(composed, job.lines.composedCopies, 3u));
    splicedCount = spliced.size();
    if (page.lines == 0) return false;
    output += "Lines for the training: " + std::to_string(lines.size()) + " kept rows, " +
              std::to_string(composed.size()) + " composed lines, " +
              std::to_string(spliced.size()) + " lines spliced from the rows' glyphs (" +
              std::to_string(faceCount) + (faceCount == 1 ? " face), " : " faces), ") +
              std::to_string(page.lines) + " line pictures.\n" +
              IterationsNote(job.iterations, page.lines);
    const std::string stem = TmpPath(RunFileName("lines", run));
    return WriteWholeFile(stem + ".box", page.boxText) &&
           saveMat((stem + ".tif").c_str(), page.picture.bytes.data(), page.picture.width,
                   page.picture.height) != 0;
}

// Shows a line of the chain's own in the log and in the main window.
void Note(std::string &output, const char *text) {
    output += text;
    if (auto window = MainWindowSink()) window->PostToolLine(text);
}

// One run of lstmtraining over its own lines, and what it tells.
struct LineRun {
    int index = 0;
    double rate = 0;
    double lastError = -1;
    int offset = 0;  // iterations before a part that counts from zero again
    // The first run writes into the job's output, which the window is shown
    // whole as each tool ends; the others into their own, added at the end.
    std::string *output = nullptr;
    std::string own;
    ToolLineObserver progress;
    bool ShowsOutput() const { return index == 0; }
};

// lstmtraining resumes from a checkpoint it finds under its output name; a
// run meant to start from the base has the one before it set aside.
std::string Checkpoint(const LineRun &run) {
    return RunCheckpoint(run.index);
}
std::string FirstCheckpoint(const LineRun &run) {
    return Checkpoint(run) + ".first";
}
bool SetCheckpointAside(const LineRun &run, const std::string &to) {
    std::remove(to.c_str());
    return std::rename(Checkpoint(run).c_str(), to.c_str()) == 0;
}
bool SetFirstAside(const LineRun &run) {
    return SetCheckpointAside(run, FirstCheckpoint(run));
}
void TakeFirstBack(const LineRun &run) {
    std::remove(Checkpoint(run).c_str());
    std::rename(FirstCheckpoint(run).c_str(), Checkpoint(run).c_str());
}

// Trains up to `iterations` (from the base, or on from the checkpoint) and
// tells the error it ended at; false when lstmtraining had to be ended.
bool TrainTo(const std::string &lang, int iterations, double rate, LineRun &run) {
    run.lastError = -1;
    return RunLstmTraining(LstmTrainingArguments(lang, iterations, rate, "", run.index),
                           *run.output, run.progress, run.ShowsOutput());
}

// lstmtraining resumes the checkpoint under its output name at that run's
// rate; a checkpoint given to continue from takes the rate set but counts its
// iterations from zero, which `offset` adds back for the progress shown.
// Counting from zero, it takes the lines from their first picture again, so
// the slower iterations see pictures seen already; going on with those not
// yet seen instead (a terminal face's lines make 604) read 11 of 52 measured
// faces' held-out screens worse and 6 better.
bool TrainOnSlower(const std::string &lang, int from, int iterations, double rate, LineRun &run) {
    const std::string resumed = Checkpoint(run) + ".resumed";
    if (!SetCheckpointAside(run, resumed)) return false;
    char note[160];
    std::snprintf(note, sizeof note,
                  "From iteration %d on, the training goes on at a learning rate of %g.\n", from,
                  rate);
    Note(*run.output, note);
    run.offset = from;
    run.lastError = -1;
    const bool ran =
        RunLstmTraining(LstmTrainingArguments(lang, iterations - from, rate, resumed, run.index),
                        *run.output, run.progress, run.ShowsOutput());
    run.offset = 0;
    // A run that left no network leaves the one it started from.
    if (!FileExists(Checkpoint(run))) std::rename(resumed.c_str(), Checkpoint(run).c_str());
    std::remove(resumed.c_str());
    return ran;
}

enum class KeptRun { kSlower, kFirst, kNone };

// Sets the run before aside (the one at `keptRate`), trains from the base at
// `slowerRate` up to `iterations` and keeps that run when it ended below
// `firstError`; else the run before is taken back, and the log says so in the
// caller's words.
KeptRun TrainSlower(const std::string &lang, int iterations, double slowerRate, double keptRate,
                    double firstError, LineRun &run, const char *noBetter, const char *kept) {
    const bool setAside = SetFirstAside(run);
    const bool ended = TrainTo(lang, iterations, slowerRate, run) && FileExists(Checkpoint(run)) &&
                       run.lastError >= 0;
    if (ended && (run.lastError < firstError || !setAside)) {
        std::remove(FirstCheckpoint(run).c_str());
        return KeptRun::kSlower;
    }
    if (!setAside) return KeptRun::kNone;
    char note[200];
    if (ended)
        std::snprintf(note, sizeof note, "The slower training %s (%.2f%%); the run at %g %s.\n",
                      noBetter, run.lastError, keptRate, kept);
    else
        std::snprintf(note, sizeof note, "The slower training gave no network; the run at %g %s.\n",
                      keptRate, kept);
    Note(*run.output, note);
    TakeFirstBack(run);
    run.lastError = firstError;
    return KeptRun::kFirst;
}

// A training is looked at half way, at most at kEarlyLookIteration: one that
// fell apart by then seldom recovers in time (a library of three faces at
// 99.7 % there crept down to 9.9 % by iteration 3000 and read worse than at
// 1500; runs that learn are below 20 % at 200), so a slower run is trained as
// far, and while that one has fallen apart too, one slower again; the one that
// learnt most goes on. A run that still ends fallen apart is trained once
// more, slower, from the base; a slower run that ends no better leaves the
// run before kept. The run's rate becomes the rate of the run kept.
bool TrainNetwork(const std::string &lang, int iterations, LineRun &run) {
    char note[200];
    int slowerTried = 0;
    double &rate = run.rate;
    const int look = std::min(kEarlyLookIteration, iterations / 2);
    if (rate > 0 && iterations >= kShortestLookedAt) {
        if (!TrainTo(lang, look, rate, run)) return false;
        double tried = rate;
        while (run.lastError >= kDivergedErrorPercent && slowerTried < kSlowerRates) {
            tried /= 2;
            ++slowerTried;
            std::snprintf(note, sizeof note,
                          "At iteration %d the training error is %.2f%%; training as far at a "
                          "learning rate of %g.\n",
                          look, run.lastError, tried);
            Note(*run.output, note);
            const double firstError = run.lastError;
            const KeptRun kept =
                TrainSlower(lang, look, tried, rate, firstError, run, "learnt no more", "goes on");
            if (kept == KeptRun::kNone) return false;
            if (kept == KeptRun::kSlower) rate = tried;
        }
    }
    const int fullRate = std::min(kFullRateIterations, iterations / 4 * 3);
    if (iterations >= kShortestLookedAt) {
        if (!TrainTo(lang, fullRate, rate, run) ||
            !TrainOnSlower(lang, fullRate, iterations, rate / 2, run))
            return false;
    } else if (!TrainTo(lang, iterations, rate, run)) {
        return false;
    }
    // A rate too high for these lines leaves the network reading nothing: once more, slower.
    if (slowerTried > 0 || rate <= 0 || run.lastError < kDivergedErrorPercent) return true;
    std::snprintf(note, sizeof note,
                  "The training error stayed at %.2f%%; training again at a learning rate of %g.\n",
                  run.lastError, rate / 2);
    Note(*run.output, note);
    const double firstError = run.lastError;
    const KeptRun kept = TrainSlower(lang, iterations, rate / 2, rate, firstError, run,
                                     "ended no better", "is kept");
    if (kept == KeptRun::kSlower) rate /= 2;
    return kept != KeptRun::kNone;
}

// The training list of a run: its lines, after the glyph page when the job asks for it.
std::string LinesList(const TrainJob &job, const std::string &glyphPage, int run) {
    const std::string lines = TmpPath(RunFileName("lines.lstmf", run));
    return job.lines.glyphPage ? glyphPage + "\n" + lines : lines;
}

// Has tesseract make a training file of a page; when it leaves none, once
// more keeping the blobs that fill their box. Whether the file is there.
// Without `toWindow` the output only collects in `output` (a run beside others).
bool MakeTrainingFile(const std::function<ToolArguments(bool filledBlobsKept)> &arguments,
                      const std::string &file, const char *page, std::string &output,
                      bool toWindow = true) {
    RunToolReport(ToolPath("tesseract"), arguments(false), output, ToolTimeLimitMs(), nullptr,
                  toWindow);
    if (FileExists(file)) return true;
    output += std::string("tesseract found no row on the ") + page +
              "; once more keeping the blobs that fill their box.\n";
    RunToolReport(ToolPath("tesseract"), arguments(true), output, ToolTimeLimitMs(), nullptr,
                  toWindow);
    return FileExists(file);
}

// Runs after the first get lines spliced anew, each its own page and
// training file; those that got one join the training.
void AddLineRuns(const TrainJob &job, const std::string &glyphPage, std::vector<LineRun> &runs,
                 std::string &output) {
    for (int index = 1; index < job.lines.averagedRuns; ++index) {
        std::string notes;  // the first run's said it all
        size_t spliced = 0;
        if (!WriteLinesPage(job, index, notes, spliced)) continue;
        const auto linesPage = [&job, index](bool kept) {
            return LstmLinesArguments(job.lang, index, kept);
        };
        if (!MakeTrainingFile(linesPage, TmpPath(RunFileName("lines.lstmf", index)), "lines page",
                              notes, false) ||
            !WriteWholeFile(TmpPath(RunFileName("tmp.training_files.txt", index)),
                            LinesList(job, glyphPage, index))) {
            output += "Run " + std::to_string(index + 1) +
                      " got no training file of its lines and is left out.\n";
            continue;
        }
        runs.emplace_back();
        runs.back().index = index;
    }
}

// Trains every run, the first on this thread and the others beside it; a
// run that could not get a thread of its own trains after the first.
void TrainRuns(std::vector<LineRun> &runs, std::vector<char> &trained,
               const std::function<bool(LineRun &)> &train) {
    trained.assign(runs.size(), 0);
    const auto guarded = [&](size_t r) {
        try {
            trained[r] = train(runs[r]);
        } catch (const std::exception &error) {
            *runs[r].output += std::string("The run stopped: ") + error.what() + "\n";
        } catch (...) {
            // A thread left running would end the program with the job.
            *runs[r].output += "The run stopped.\n";
        }
    };
    std::vector<std::thread> beside;
    std::vector<size_t> after;
    for (size_t r = 1; r < runs.size(); ++r) {
        try {
            beside.emplace_back(guarded, r);
        } catch (const std::system_error &) {
            after.push_back(r);
        }
    }
    guarded(0);
    for (const size_t r : after) guarded(r);
    for (std::thread &thread : beside) thread.join();
}

// Writes the mean of the runs' trained networks as tmp.traineddata; when they
// cannot be averaged, the first run's file is kept.
void AverageRuns(const std::vector<int> &indices, std::string &output) {
    const std::string path = TmpPath("tmp.traineddata");
    if (indices.size() == 1) {
        std::rename(TmpPath(RunFileName("tmp.traineddata", indices[0])).c_str(), path.c_str());
        Note(output, ("Only run " + std::to_string(indices[0] + 1) +
                      " gave a network; it is the trained file.\n")
                         .c_str());
        return;
    }
    std::vector<std::vector<uint8_t>> files(indices.size());
    std::string error;
    for (size_t i = 0; i < indices.size() && error.empty(); ++i)
        if (!ReadBinaryFile(TmpPath(RunFileName("tmp.traineddata", indices[i])), files[i]))
            error = "run " + std::to_string(indices[i] + 1) + " left no file";
    std::vector<uint8_t> mean;
    const std::string averaged = path + ".averaged";
    if (error.empty() && AverageLstmWeights(files, mean, error) &&
        WriteBinaryFile(averaged, mean) && std::rename(averaged.c_str(), path.c_str()) == 0) {
        Note(output, ("The networks of " + std::to_string(indices.size()) +
                      " runs are averaged into the trained file.\n")
                         .c_str());
        return;
    }
    std::remove(averaged.c_str());
    if (error.empty()) error = "the averaged file could not be written";
    const std::string first = TmpPath(RunFileName("tmp.traineddata", indices[0]));
    if (indices[0] != 0) std::rename(first.c_str(), path.c_str());
    Note(output, ("The networks of the runs could not be averaged (" + error + "); run " +
                  std::to_string(indices[0] + 1) + "'s is kept.\n")
                     .c_str());
}

}  // namespace

namespace {

// Tesseract's page layout loses some faces before the network sees them: a
// face whose glyphs come apart in an upper and a lower half gets a row found
// in each half, and a face drawn in separate bars leaves the layout nothing
// to size its rows by. A page of known text (kept rows, new lines of the
// face, the samples) that reads far below what the training promises points
// at that; the file is then read with each layout setting that mends one of
// them, and with both (rows twice or three times the usual size), and keeps
// the one that reads a suspect page clearly better, no page worse, and all
// pages best. The samples page, glyphs sorted by height, is like no screen:
// only a page it loses nearly whole is telling (partly read, the settings it
// asked for lost points of the screens of a DSEG14 Modern Mini face).
void ChooseLayout(const TrainJob &job, const ReadBackPage *samplesPage, std::string &output) {
    constexpr double kLayoutSuspect = 0.9;
    constexpr double kSamplesLayoutSuspect = 0.5;
    constexpr double kClearlyBetter = 0.1;
    constexpr double kNoWorse = 0.01;
    if (!job.reader) return;
    std::vector<ReadBackPage> pages;
    std::vector<double> suspectBelow;
    if (LearnsFromKeptRows(job)) {
        const std::vector<trainer::KeptRow> rows = trainer::LoadKeptRows(job.rowsFolder);
        pages.push_back(KeptRowsPage(rows));
        pages.push_back(NewLinesPage(rows));
        suspectBelow = {kLayoutSuspect, kLayoutSuspect};
    }
    if (samplesPage) {
        pages.push_back(*samplesPage);
        suspectBelow.push_back(kSamplesLayoutSuspect);
    }
    const std::string folder = ReadBackFolder();
    const std::string path = TmpPath("tmp.traineddata");
    std::vector<double> usual(pages.size(), -1);
    bool suspect = false;
    for (size_t k = 0; k < pages.size(); ++k) {
        if (pages[k].rows.empty()) continue;
        usual[k] = job.reader->Accuracy(path, 1, folder, pages[k]);
        if (usual[k] < 0) return;  // the file cannot be read back at all
        suspect = suspect || usual[k] < suspectBelow[k];
    }
    if (!suspect) return;
    std::vector<uint8_t> bytes;
    TraineddataFile file;
    if (!ReadBinaryFile(path, bytes) || !ParseTraineddata(bytes, file)) return;

    const struct {
        std::string settings;
        const char *what;
    } choices[] = {
        {kRowsOfSplitGlyphs, "with rows twice that size (glyphs in an upper and a lower half)"},
        {kFilledBlobsKept, "keeping the blobs that fill their box (glyphs in separate bars)"},
        {std::string(kRowsOfSplitGlyphs) + kFilledBlobsKept, "with both"},
        {std::string(kRowsOfSplitBars) + kFilledBlobsKept,
         "with both and rows three times the usual size"},
    };
    const auto figures = [&pages](const std::vector<double> &read) {
        std::string text;
        for (size_t k = 0; k < pages.size(); ++k) {
            if (read[k] < 0) continue;
            char figure[80];
            std::snprintf(figure, sizeof figure, "%s%s %.4f", text.empty() ? "" : ", ",
                          pages[k].what.c_str(), read[k]);
            text += figure;
        }
        return text;
    };
    std::string note = "Read back as Tesseract lays out a page: " + figures(usual);
    const std::string candidate = TmpPath("tmp.layout.traineddata");
    int best = -1;
    double bestTotal = 0;
    for (int c = 0; c < static_cast<int>(std::size(choices)); ++c) {
        TraineddataFile changed = file;
        AppendToConfig(changed, choices[c].settings);
        if (!WriteBinaryFile(candidate, SerializeTraineddata(changed))) break;
        std::vector<double> read(pages.size(), -1);
        bool gains = false;
        bool loses = false;
        double total = 0;
        for (size_t k = 0; k < pages.size(); ++k) {
            if (usual[k] < 0) continue;
            read[k] = job.reader->Accuracy(candidate, 1, folder, pages[k]);
            gains = gains || (usual[k] < suspectBelow[k] && read[k] >= usual[k] + kClearlyBetter);
            loses = loses || read[k] < usual[k] - kNoWorse;
            total += read[k];
        }
        note += std::string("; ") + choices[c].what + ": " + figures(read);
        if (gains && !loses && (best < 0 || total > bestTotal)) {
            best = c;
            bestTotal = total;
        }
    }
    std::remove(candidate.c_str());
    bool kept = false;
    if (best >= 0) {
        TraineddataFile changed = file;
        AppendToConfig(changed, choices[best].settings);
        const std::string rewritten = path + ".rewritten";
        kept = WriteBinaryFile(rewritten, SerializeTraineddata(changed)) &&
               std::rename(rewritten.c_str(), path.c_str()) == 0;
        if (!kept) std::remove(rewritten.c_str());
    }
    note += kept ? std::string(". The trained file reads ") + choices[best].what + ".\n"
                 : std::string(". The trained file keeps Tesseract's usual layout.\n");
    Note(output, note.c_str());
}

}  // namespace

TrainResult RunLstmChain(const TrainJob &job, std::string &output,
                         const ReadBackPage *samplesPage) {
    if (!LabelsFitBase(job, output)) return kTrainNoCheckpoint;

    const std::string trainingFile = TmpPath("tmp.font.exp0.lstmf");
    const auto glyphPage = [&job](bool kept) {
        return LstmTesseractArguments(job.lang, job.trainPsm, kept);
    };
    if (!MakeTrainingFile(glyphPage, trainingFile, "glyph page", output))
        return kTrainNoTrainingFile;

    bool lines = false;
    size_t spliced = 0;
    if (WriteLinesPage(job, 0, output, spliced)) {
        const auto linesPage = [&job](bool kept) { return LstmLinesArguments(job.lang, 0, kept); };
        lines = MakeTrainingFile(linesPage, TmpPath("lines.lstmf"), "lines page", output);
        if (!lines)
            output +=
                "tesseract made no training file of the lines; the glyph page alone is trained.\n";
    }

    RunTool(ToolPath("combine_tessdata"), LstmExtractArguments(job.lang), output,
            ToolTimeLimitMs());
    if (!FileExists(TmpPath("tmp.lstm"))) return kTrainNoNetwork;

    // lstmtraining runs anyway
    WriteWholeFile(TmpPath("tmp.training_files.txt"),
                   lines ? LinesList(job, trainingFile, 0) : trainingFile);
    std::vector<LineRun> runs(1);
    // Only spliced lines differ from run to run.
    if (lines && spliced > 0) AddLineRuns(job, trainingFile, runs, output);
    const int iterations = std::max(1, job.iterations);
    std::mutex progressLock;
    std::vector<int> reached(runs.size(), 0);
    for (size_t r = 0; r < runs.size(); ++r) {
        LineRun &run = runs[r];
        run.output = r == 0 ? &output : &run.own;
        // Lines are watched for falling apart; the glyph page just trains
        // (its error after a few iterations says little).
        run.rate = lines ? kLineLearningRate : 0;
        // The bar follows the run furthest behind; the window shows the first run's lines.
        run.progress = [&job, iterations, &progressLock, &reached, r,
                        &run](const std::string &line) {
            int iteration = 0;
            double error = 0;
            if (!ParseTrainingProgress(line, iteration, error)) return;
            run.lastError = error;
            const std::lock_guard<std::mutex> lock(progressLock);
            reached[r] = iteration + run.offset;
            if (r == 0) {
                char text[160];
                std::snprintf(text, sizeof text,
                              "lstmtraining: iteration %d of %d, training error %.2f%%", reached[0],
                              iterations, error);
                if (auto window = MainWindowSink()) window->PostToolLine(text);
            }
            const int least = *std::min_element(reached.begin(), reached.end());
            if (job.receiver)
                job.receiver->PostTrainProgress(60 + 35 * std::min(least, iterations) / iterations);
        };
    }
    if (runs.size() > 1)
        Note(output, (std::to_string(runs.size()) +
                      " runs train side by side, each on lines spliced anew; their networks "
                      "are averaged into one.\n")
                         .c_str());
    std::vector<char> trained;
    TrainRuns(runs, trained, [&](LineRun &run) {
        return lines ? TrainNetwork(job.lang, iterations, run)
                     : TrainTo(job.lang, iterations, kGlyphPageLearningRate, run);
    });

    std::vector<int> kept;  // runs whose network reads
    double fellApartError = -1;
    for (size_t r = 0; r < runs.size(); ++r) {
        LineRun &run = runs[r];
        if (r > 0)
            output += "\nRun " + std::to_string(r + 1) + " of " + std::to_string(runs.size()) +
                      ":\n" + run.own;
        if (!trained[r] || !FileExists(Checkpoint(run))) continue;
        if (run.rate > 0 && run.lastError >= kUselessErrorPercent) {
            fellApartError = std::max(fellApartError, run.lastError);
            if (runs.size() > 1)
                output += "Run " + std::to_string(r + 1) + " fell apart and is left out.\n";
            continue;
        }
        kept.push_back(run.index);
    }
    if (kept.empty() && fellApartError >= 0) {
        char note[200];
        std::snprintf(note, sizeof note,
                      "The training fell apart at every learning rate tried (%.2f%% training "
                      "error at its end): its network reads nothing, so no file is written.\n",
                      fellApartError);
        Note(output, note);
        return kTrainFellApart;
    }
    if (kept.empty()) return kTrainNoCheckpoint;

    std::vector<int> stopped;
    for (const int index : kept)
        if (RunLstmTraining(LstmStopArguments(job.lang, index), output) &&
            FileExists(TmpPath(RunFileName("tmp.traineddata", index))))
            stopped.push_back(index);
    if (stopped.empty()) return kTrainNoTraineddata;
    if (stopped.size() > 1 || stopped[0] != 0) AverageRuns(stopped, output);
    SetUpReading(job, output);
    ChooseLayout(job, samplesPage, output);
    return ExportTrainedFile(job);
}

}  // namespace qm::training

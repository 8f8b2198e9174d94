#include "training/legacy_chain.h"

#include <cstdio>

#include "base/whole_file.h"
#include "training/glyph_ranges.h"
#include "training/han_settings.h"
#include "training/library_whitelist.h"
#include "training/reading_settings.h"
#include "training/tool_runner.h"
#include "training/workspace.h"

namespace qm::training {

ToolArguments LegacyTesseractArguments(int psm, bool ownSettings) {
    return ToolArguments::Format(
        NativeSeparators("tmp\\tmp.font.exp0.tif tmp\\tmp.font.exp0 --psm %d nobatch box.train") +
            (ownSettings ? NativeSeparators(" tmp\\tmp.config") : std::string()),
        {std::to_string(psm)});
}

ToolArguments LegacyUnicharsetArguments() {
    return ToolArguments::Split(NativeSeparators("tmp\\tmp.font.exp0.box"));
}

// Reads the character set that unicharset_extractor left as "unicharset" and writes its own
// version to tmp.unicharset, already under the prefix that combining looks for.
ToolArguments LegacyMftrainingArguments() {
    return ToolArguments::Split(
        NativeSeparators("-F tmp\\font_properties -U unicharset -O tmp\\tmp.unicharset tmp\\") +
        "tmp.font.exp0.tr");
}

ToolArguments LegacyCntrainingArguments() {
    return ToolArguments::Split(NativeSeparators("tmp\\") + "tmp.font.exp0.tr");
}

// This is a prefix, not a file: combine_tessdata gathers the components whose names start with it,
// which is why the tables are renamed to tmp.inttemp and so on.
ToolArguments LegacyCombineArguments() {
    return ToolArguments::Split(NativeSeparators("tmp\\tmp."));
}

namespace {

// A training file that holds no character: tesseract found none of the boxes.
bool HoldsNoGlyph(const std::string &path) {
    // One byte is enough to tell an empty file from a filled one. A file that cannot be opened
    // counts as empty.
    std::FILE *file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) return true;
    const int first = std::fgetc(file);
    std::fclose(file);
    return first == EOF;
}

// mftraining writes a character set that says nothing of where characters
// stand; the samples' places in their rows say it.
void SetGlyphRanges(const TrainJob &job, std::string &output) {
    const std::string path = TmpPath("tmp.unicharset");
    const std::string before = base::ReadWholeFile(path);
    if (before.empty()) return;
    const std::optional<double> xHeight = XHeightOfPlaces(job.samples, job.places);
    if (!xHeight) return;
    const std::string after = WithGlyphRanges(before, job.samples, job.places);
    if (after == before || !WriteWholeFile(path, after)) return;
    char line[200];
    std::snprintf(line, sizeof line,
                  "Where each character stands in its row (x-height %.0f px) went into the "
                  "file's character set: reading tells letters of one shape apart by their "
                  "size.\n",
                  *xHeight);
    output += line;
}

}  // namespace

TrainResult RunLegacyChain(const TrainJob &job, std::string &output) {
    // Box training reads the page with the settings the file will read with:
    // they decide which blobs make a glyph. Combining takes tmp.config along.
    bool ownSettings = false;
    std::remove(TmpPath("tmp.config").c_str());  // a killed job's, not this library's
    if (HoldsHan(LibraryCharacters(job.samples))) {
        ownSettings = WriteWholeFile(TmpPath("tmp.config"), HanSettings());
        output += ownSettings ? "The library holds Chinese characters: trained and read with "
                                "Tesseract's settings for characters of several parts.\n"
                              : "The library holds Chinese characters, but the settings for them "
                                "could not be written; training without them.\n";
    }
    RunTool(ToolPath("tesseract"), LegacyTesseractArguments(job.trainPsm, ownSettings), output,
            ToolTimeLimitMs());
    // Boxes, not the page's layout, decide what box training learns: a library
    // of other faces gets its one setting only for combining.
    if (!ownSettings) WriteWholeFile(TmpPath("tmp.config"), kProportionalWords);
    const std::string trainingFile = TmpPath("tmp.font.exp0.tr");
    if (!FileExists(trainingFile)) return kTrainNoTrainingFile;
    if (HoldsNoGlyph(trainingFile)) {
        // With mode 6 already, the layout found no row: the box classifier
        // learns separate bars as glyphs of their own anyway, the LSTM chain
        // trains such a face.
        output += "tesseract found none of the samples on the training page with --psm " +
                  std::to_string(job.trainPsm) + " (its training file is empty); " +
                  (job.trainPsm == 6
                       ? "its page layout found no row, as for a face drawn in separate bars, "
                         "which the LSTM training mode learns.\n"
                       : "page segmentation mode 6 reads a page of several rows.\n");
        return kTrainNoTrainingFile;
    }

    // An earlier run's character set must not stand in for a failed extraction.
    const std::string unicharset = AppPath("unicharset");
    std::remove(unicharset.c_str());
    RunTool(ToolPath("unicharset_extractor"), LegacyUnicharsetArguments(), output,
            ToolTimeLimitMs());
    if (!FileExists(unicharset)) return kTrainNoUnicharset;

    RunTool(ToolPath("mftraining"), LegacyMftrainingArguments(), output, ToolTimeLimitMs());
    for (const char *name : {"inttemp", "pffmtable", "shapetable"}) {
        if (FileExists(AppPath(name)))
            MoveFileNoReplace(AppPath(name), TmpPath(std::string("tmp.") + name));
    }

    SetGlyphRanges(job, output);

    RunTool(ToolPath("cntraining"), LegacyCntrainingArguments(), output, ToolTimeLimitMs());
    if (FileExists(AppPath("normproto"))) {
        MoveFileNoReplace(AppPath("normproto"), TmpPath("tmp.normproto"));
        RunTool(ToolPath("combine_tessdata"), LegacyCombineArguments(), output, ToolTimeLimitMs());
    }
    return ExportTrainedFile(job);
}

}  // namespace qm::training

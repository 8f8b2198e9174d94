/*
 * Checks the samples placed on the training page against the training file left in the workspace,
 * and turns pages or kept rows into ink masks that the job's reader reads with the new file.
 * LostSamples gathers its losses in stages, and LearntLine counts and names such a list.
 * SamplesPage makes the page that ReadBack takes, while ReadBackKeptRows builds its own from the
 * rows folder. LostSamples opens the temporary training file again, so that file must still be in
 * place when it runs.
 */
#include "training/job_outcome.h"

#include <algorithm>
#include <fstream>
#include <iterator>

#include "base/text_convert.h"
#include "training/learnt_samples.h"
#include "training/read_back.h"
#include "training/workspace.h"

namespace qm::training {

namespace {

// A file that cannot be opened gives an empty string, which callers cannot tell from an empty
// file.
std::string ReadFileBytes(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Hands a page to the job's reader with the file just written, its figures into the log.
void ReadPage(const TrainJob &job, const ReadBackPage &page, std::string &output) {
    // Any mode but 0 is passed on as 1. The reader is used without a check here, so job.reader
    // must be set.
    output += job.reader->ReadBack(base::WideToAnsi(job.dictPath), job.mode == 0 ? 0 : 1,
                                   ReadBackFolder(), page);
}

}  // namespace

// The labels of the samples the chain did not learn, each also named in the
// log with the reason: glyph texts that do not decode, glyphs too wide for a
// row (named by ReportTooWide), and boxes the training file does not hold.
std::vector<std::string> LostSamples(const TrainJob &job, const std::vector<TrainGlyph> &glyphs,
                                     const PageLayout &layout, const std::string &boxText,
                                     std::string &output) {
    std::vector<std::string> lost;
    for (const auto &sample : job.samples) {
        if (imaging::DecodeGlyphText(sample.first)) continue;
        output += "Not learnt: \"" + sample.second + "\", its glyph text does not decode.\n";
        lost.push_back(sample.second);
    }
    // These indices count into glyphs, not into job.samples.
    for (size_t index : layout.tooWide) lost.push_back(glyphs[index].label);

    // The indices in missing count into placed, whose labels are UTF-8; they are turned back to
    // ANSI below so that lost keeps one encoding.
    const std::vector<PlacedSample> placed = ReadBoxText(boxText);
    std::vector<size_t> missing;
    // The legacy file is matched by label and place, the LSTM file by label count alone: three
    // boxes labelled A against two A texts leave one missing.
    if (job.mode == 0) {
        missing = MissingFromLegacyTraining(placed, ReadFileBytes(TmpPath("tmp.font.exp0.tr")));
    } else {
        std::vector<std::string> labels;
        if (ReadLstmTrainingLabels(ReadFileBytes(TmpPath("tmp.font.exp0.lstmf")), labels))
            missing = MissingFromLabels(placed, std::move(labels));
        else
            output +=
                "The LSTM training file could not be read back; its samples are counted as "
                "learnt.\n";
    }
    for (size_t index : missing) {
        const PlacedSample &sample = placed[index];
        const std::string label = base::Utf8ToAnsi(sample.label);
        output += "Not learnt: \"" + label + "\", tesseract found no glyph for it in its box (" +
                  std::to_string(sample.left) + "," + std::to_string(sample.bottom) + "," +
                  std::to_string(sample.right) + "," + std::to_string(sample.top) +
                  ") on the training page.\n";
        lost.push_back(label);
    }
    return lost;
}

// "N of M samples learnt", and the labels of the lost ones.
std::string LearntLine(size_t total, const std::vector<std::string> &lost) {
    // The subtraction is unsigned, so a list longer than total would wrap to a huge number; it
    // gives 0 instead.
    const size_t learnt = lost.size() < total ? total - lost.size() : 0;
    std::string line = std::to_string(learnt) + " of " + std::to_string(total) + " samples learnt";
    constexpr size_t kNamed = 10;
    // The loop runs one step past kNamed to write the dots: 12 lost labels give ten names and
    // "...", exactly 10 give no dots.
    for (size_t i = 0; i < lost.size() && i <= kNamed; ++i)
        line += (i == 0 ? "; not learnt: " : ", ") +
                (i == kNamed ? std::string("...") : "\"" + lost[i] + "\"");
    return line + "\n";
}

ReadBackPage SamplesPage(const std::vector<TrainGlyph> &glyphs, const PageLayout &layout,
                         const std::vector<unsigned char> &page) {
    ReadBackPage readBack;
    readBack.width = layout.width;
    readBack.height = layout.height;
    readBack.mask.resize(page.size());
    // Anything but pure 0 counts as paper, so a grey pixel would not become ink.
    for (size_t i = 0; i < page.size(); ++i) readBack.mask[i] = page[i] == 0 ? 0xFF : 0;
    for (const GlyphRow &row : layout.rows) {
        std::string labels;
        for (size_t index : row.glyphs) labels += glyphs[index].label;
        readBack.rows.push_back(std::move(labels));
    }
    return readBack;
}

void ReadBack(const TrainJob &job, const ReadBackPage &samplesPage, std::string &output) {
    ReadPage(job, samplesPage, output);
}

void MarkInk(const imaging::GreyPicture &picture, int left, int top, int right, int bottom, int x,
             int y, ReadBackPage &page) {
    // Both ends are inclusive and nothing is clipped: the mask must already be sized and the
    // shifted rectangle must fit. With left 5 and x 20, picture column 7 lands in page column 22.
    // Ink is added, never cleared.
    for (int py = top; py <= bottom; ++py)
        for (int px = left; px <= right; ++px)
            if (picture.At(px, py) == 0)
                page.mask[static_cast<size_t>(y + py - top) * static_cast<size_t>(page.width) +
                          static_cast<size_t>(x + px - left)] = 0xFF;
}

ReadBackPage KeptRowsPage(const std::vector<trainer::KeptRow> &rows) {
    ReadBackPage page;
    page.what = "Kept rows";
    for (const trainer::KeptRow &row : rows)
        if (!row.binarised.bytes.empty()) {
            page.width = std::max(page.width, row.binarised.width);
            page.height += row.binarised.height;
        }
    // The mask needs its final size before any row is marked, hence two passes. Both skip the same
    // rows, so top stays within height: rows of 100x20 and 80x30 give a 100x50 page with the
    // second row at top 20.
    page.mask.assign(static_cast<size_t>(page.width) * static_cast<size_t>(page.height), 0);
    int32_t top = 0;
    for (const trainer::KeptRow &row : rows) {
        const imaging::GreyPicture &b = row.binarised;
        if (b.bytes.empty()) continue;
        MarkInk(b, 0, 0, b.width - 1, b.height - 1, 0, top, page);
        top += b.height;
        page.rows.push_back(base::Utf8ToAnsi(row.text));
    }
    return page;
}

void ReadBackKeptRows(const TrainJob &job, std::string &output) {
    if (!job.reader || job.rowsFolder.empty()) return;
    const ReadBackPage page = KeptRowsPage(trainer::LoadKeptRows(job.rowsFolder));
    if (!page.rows.empty()) ReadPage(job, page, output);
}

}  // namespace qm::training

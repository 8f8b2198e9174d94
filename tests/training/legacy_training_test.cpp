// The legacy chain end to end with Debian's Tesseract tools: samples rendered
// in two fonts are trained, and new renderings are read back through the engine.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "lexicore.h"
#include "tests/support/glyph_render.h"
#include "tests/support/program_folder.h"
#include "training/train_job.h"
#include "training/traineddata_file.h"

using namespace qm::training;

namespace {

// The lines read back below use only characters from this set, so no misreading comes from an
// untrained character.
const char kCharacters[] = "ABCDEFGHKLMNPRSTUVWXYZ2345789";

struct OcrDeleter {
    void operator()(LcOcr *o) const { releaseOcr(o); }
};

// Spaces and newlines are dropped, so only the characters count and not how the engine split words
// or lines. A null result becomes an empty string, which the caller scores as every character
// lost.
std::string Recognise(LcOcr *ocr, const std::string &text, const RenderFont &font) {
    const cv::Mat mask = RenderLine(text, font);
    char *result = getTextExTest(ocr, mask.data, 0, 0, mask.cols, mask.rows);
    std::string read = result != nullptr ? result : "";
    ocFree(&result);
    std::string compact;
    for (char c : read)
        if (c != ' ' && c != '\n') compact += c;
    return compact;
}

}  // namespace

TEST(LegacyTraining, TrainedFileReadsNewRenderingsOfTheTrainedGlyphs) {
    ProgramFolder folder;
    auto sink = std::make_shared<RecordingSink>();
    const std::string out = folder.Path() + "out/glyphs.traineddata";
    std::filesystem::create_directory(folder.Path() + "out");

    auto job = std::make_unique<TrainJob>();
    job->receiver = sink;
    job->dictPath = std::wstring(out.begin(), out.end());
    job->trainPsm = 6;
    job->mode = 0;
    job->samples = RenderSamples(kCharacters, TwoFonts());
    // 29 characters in two fonts give at most 58 samples; the table is keyed by drawing, so two
    // equal drawings would leave one entry.
    ASSERT_GE(job->samples.size(), 40u);
    // The test gives up the job here and must not touch it again; the outcome is read from `sink`,
    // which its own shared pointer keeps alive.
    RunTrainJob(job.release());

    ASSERT_EQ(sink->Result(), kTrainDone) << sink->Output();
    EXPECT_EQ(sink->DoneCount(), 1);
    EXPECT_EQ(sink->Progress(), (std::vector<int>{10, 20, 30, 60, 100}));
    EXPECT_TRUE(folder.TmpEntries().empty());
    // Read with proportional words, as the LSTM files are.
    std::vector<uint8_t> bytes;
    TraineddataFile file;
    ASSERT_TRUE(ReadBinaryFile(out, bytes) && ParseTraineddata(bytes, file));
    const auto &config = file.components[kTessdataLangConfig];
    EXPECT_EQ(std::string(config.begin(), config.end()), "textord_force_make_prop_words 1\n");

    // The language name has to match the name of the file trained above, without its extension.
    std::unique_ptr<LcOcr, OcrDeleter> ocr(
        createOcr((folder.Path() + "out").c_str(), "glyphs", 7, 0));
    ASSERT_NE(ocr, nullptr);
    size_t total = 0, wrong = 0;
    for (const RenderFont &font : TwoFonts()) {
        for (const std::string text : {"BRAVE ZEBRA 2425", "MY TEXT 5789", "HUGE DKLN PST WV 3"}) {
            std::string expected;
            for (char c : text)
                if (c != ' ') expected += c;
            const std::string read = Recognise(ocr.get(), text, font);
            SCOPED_TRACE(text + " read as " + read);
            total += expected.size();
            wrong += EditDistance(expected, read);
        }
    }
    // The three texts hold 38 characters, 76 over both fonts, so 3 errors pass (300 <= 380) and 4
    // fail (400).
    EXPECT_LE(wrong * 100, total * 5) << wrong << " of " << total << " characters wrong";
}

// The training job: lays the samples out on a page, writes the page image,
// the box file and the font properties into the workspace, runs the tool
// chain of the chosen mode, copies the trained file to its destination,
// empties the workspace and reports the result.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "trainer/sample_library.h"
#include "training/read_back.h"
#include "training/train_events.h"

namespace qm::training {

// Values of TrainResult.
constexpr TrainResult kTrainDone = 0;            // trained file copied to dictPath
constexpr TrainResult kTrainNoGlyph = 1;         // no glyph could be placed on the page
constexpr TrainResult kTrainNoPageImage = 2;     // the page image was not written
constexpr TrainResult kTrainNoTrainingFile = 3;  // tesseract left no (or an empty) training file
constexpr TrainResult kTrainNoUnicharset = 4;    // unicharset_extractor left no unicharset
constexpr TrainResult kTrainNoBoxFile = 7;       // the box file cannot be created
constexpr TrainResult kTrainCopyFailed = 9;      // copying to dictPath failed
constexpr TrainResult kTrainNoTraineddata = 10;  // the chain left no tmp.traineddata
constexpr TrainResult kTrainNoNetwork = 11;      // no tmp.lstm from the base model
constexpr TrainResult kTrainNoCheckpoint = -1;   // lstmtraining left no checkpoint
// The line training fell apart at every learning rate tried: nothing written.
constexpr TrainResult kTrainFellApart = 12;
// Another job of this program folder holds the workspace: this one did nothing.
constexpr TrainResult kTrainWorkspaceBusy = 13;
// The trained file was copied to dictPath, but not every sample was learnt;
// the output names each lost one.
constexpr TrainResult kTrainSamplesLost = 20;

// What the LSTM chain trains on: the glyph page, the rows kept with the
// library, lines composed from its glyphs.
struct LineMix {
    bool glyphPage = false;  // always used when there are no lines
    bool keptRows = true;
    bool splicedLines = true;  // from the kept rows' own glyphs
    bool composedLines = true;
    // Composed lines only of the characters the spliced lines do not show.
    // Measured on one library of three faces: spliced lines of each face read
    // better than composed lines across the faces (.929 against .892 dark,
    // .888 against .886 light, 400 iterations).
    bool composedOnlyWhereNotSpliced = true;
    // Random cuts of each line. A spliced line cut four times read better than
    // twice as many spliced lines cut twice (Chinese light .978 and .982
    // against .974 and .960, two seeds, 400 iterations).
    int rowCopies = 16;
    int splicedCopies = 4;
    int composedCopies = 2;
    // Lines are trained this many times side by side, each run on lines
    // spliced anew, and the networks averaged. Three seeds of three runs
    // against single runs, 22 faces: .9907 -> .9923 of the held-out text at
    // 400 iterations (11 -> 16 faces at .99 or better), .9780 -> .9820 at 100.
    int averagedRuns = 3;
};
inline constexpr int kMaxAveragedRuns = 8;

inline constexpr int32_t kDefaultIterations = 100;
inline constexpr int32_t kMaxIterations = 100000;

// The hand-over record of one job, filled by whoever starts it.
struct TrainJob {
    std::shared_ptr<TrainEventSink> receiver;  // receives progress and the final result
    std::wstring dictPath;                     // destination of the trained file
    int32_t trainPsm = 8;                      // page segmentation mode of the tesseract run
    std::string lang = "chi_sim";              // base model of the LSTM chain: "eng" or "chi_sim"
    int32_t mode = 0;                          // 0 legacy chain, anything else the LSTM chain
    trainer::SampleTable samples;              // the job's own copy
    // Reads the samples back with the trained file and scores them for the
    // log; none leaves the read-back out.
    std::shared_ptr<TrainedFileReader> reader;
    trainer::SamplePlaces places;             // where samples sat in their text rows
    int32_t iterations = kDefaultIterations;  // training iterations of the LSTM chain
    std::string rowsFolder;                   // rows kept with the library; empty: none
    // The LSTM file reads only the characters of the samples' labels.
    bool libraryCharactersOnly = false;
    LineMix lines;
};

// The job's thread routine. Takes over the record and deletes it at the end;
// a null record returns at once. Always returns 0: the result travels with
// the done message, which is posted exactly once.
int RunTrainJob(TrainJob *job);

// Runs RunTrainJob on a new thread that nobody waits for. False (and the
// record deleted, nothing posted) when no thread could be started.
bool StartTrainJob(std::unique_ptr<TrainJob> job);

// The export step that ends both chains: copies the workspace's
// tmp.traineddata to the job's destination.
TrainResult ExportTrainedFile(const TrainJob &job);

}  // namespace qm::training

/*
 * Carries one training job from its samples to the final message on a detached thread.
 * StartTrainJob gives the record to RunTrainJob, which takes the workspace lock and calls
 * BuildAndTrain; that draws the glyphs on a page, writes the page image and its box file, and runs
 * the chain chosen by job.mode. Failures come back as result codes, with notes for the user
 * gathered in one output text. The workspace is emptied while the lock is still held, and the done
 * message comes last.
 */
#include "training/train_job.h"

#include <chrono>
#include <cstdio>
#include <new>
#include <system_error>
#include <thread>
#include <vector>

#include "base/text_convert.h"
#include "lexicore.h"
#include "trainer/app_paths.h"
#include "training/job_outcome.h"
#include "training/legacy_chain.h"
#include "training/lstm_chain.h"
#include "training/train_page.h"
#include "training/workspace.h"
#include "training/workspace_lock.h"

namespace qm::training {

namespace {

constexpr auto kSettleTime = std::chrono::milliseconds(500);

void PostProgress(const TrainJob &job, int percent) {
    if (job.receiver) job.receiver->PostTrainProgress(percent);
}

void ReportTooWide(const std::vector<TrainGlyph> &glyphs, const PageLayout &layout,
                   std::string &output) {
    // The indexes refer to the glyphs in their sorted order, so the vector must not be reordered
    // between LayOutRows and this call.
    for (size_t index : layout.tooWide) {
        const TrainGlyph &glyph = glyphs[index];
        output += "The sample \"" + glyph.label + "\" is " + std::to_string(glyph.width) +
                  " pixels wide, too wide for a page row of " + std::to_string(kRowLimit) +
                  " pixels; it was left out.\n";
    }
}

// Steps from the page to the chain's result.
TrainResult BuildAndTrain(const TrainJob &job, std::string &output) {
    std::vector<TrainGlyph> glyphs = DecodeSamples(job.samples, job.places);
    PostProgress(job, 20);
    SortByHeight(glyphs);
    const PageLayout layout = LayOutRows(glyphs);
    ReportTooWide(glyphs, layout, output);
    PostProgress(job, 30);
    if (layout.rows.empty()) return kTrainNoGlyph;

    std::vector<unsigned char> page;
    try {
        // Both sides are widened before multiplying: 50 000 x 50 000 pixels need 2 500 000 000
        // bytes, more than a 32-bit int holds. The fill value 255 makes the page white.
        page.assign(static_cast<size_t>(layout.width) * static_cast<size_t>(layout.height), 255);
    } catch (const std::bad_alloc &) {
        output += "Not enough memory for a training page of " + std::to_string(layout.width) +
                  " x " + std::to_string(layout.height) + " pixels.\n";
        return kTrainNoPageImage;
    }

    std::FILE *box = std::fopen(TmpPath("tmp.font.exp0.box").c_str(), "wb");
    if (box == nullptr) return kTrainNoBoxFile;
    // DrawPage also draws into `page`, so it has to run before the page is saved and before
    // SamplesPage takes it.
    const std::string boxText = DrawPage(glyphs, layout, job.mode != 0, page);
    std::fwrite(boxText.data(), 1, boxText.size(), box);
    std::fclose(box);

    char properties[64];
    std::snprintf(properties, sizeof properties, "%s %d %d %d %d %d", "normal", 0, 0, 0, 0, 0);
    WriteWholeFile(TmpPath("font_properties"), properties);  // the chains go on without it

    const bool saved = saveMat(TmpPath("tmp.font.exp0.tif").c_str(), page.data(), layout.width,
                               layout.height) != 0;
    PostProgress(job, 60);
    if (!saved) return kTrainNoPageImage;
    const ReadBackPage samplesPage = SamplesPage(glyphs, layout, page);
    // Mode 0 takes the legacy chain and any other value the LSTM chain, the same split as the flag
    // given to DrawPage. A chain that fails skips all the checks below.
    const TrainResult result =
        job.mode == 0 ? RunLegacyChain(job, output) : RunLstmChain(job, output, &samplesPage);
    if (result != kTrainDone) return result;

    const std::vector<std::string> lost = LostSamples(job, glyphs, layout, boxText, output);
    if (job.reader) ReadBack(job, samplesPage, output);
    ReadBackKeptRows(job, output);
    output += LearntLine(job.samples.size(), lost);
    // The log shows what the job added after the last tool.
    if (std::shared_ptr<ToolOutputSink> log = MainWindowSink()) log->PostToolOutput(output);
    // Only lost samples change the code of a finished chain; what the read-backs find goes into
    // the output text.
    return lost.empty() ? kTrainDone : kTrainSamplesLost;
}

}  // namespace

// Has to run while the workspace still holds the chain's result, because RunTrainJob empties it at
// the end of the job.
TrainResult ExportTrainedFile(const TrainJob &job) {
    const std::string trained = TmpPath("tmp.traineddata");
    if (!FileExists(trained)) return kTrainNoTraineddata;
    return CopyFileReplacing(trained, base::WideToAnsi(job.dictPath)) ? kTrainDone
                                                                      : kTrainCopyFailed;
}

int RunTrainJob(TrainJob *record) {
    if (record == nullptr) return 0;
    // From here the record belongs to this function and is deleted on return, so the caller must
    // not touch it again.
    std::unique_ptr<TrainJob> job(record);
    std::string output;
    PostProgress(*job, 10);
    // This code stands if BuildAndTrain throws, since the assignment in the try block is then
    // never completed.
    TrainResult result = kTrainNoCheckpoint;
    {
        // Without a lock file the job goes on as it would have without locking.
        const WorkspaceLock lock;
        if (lock.state() == WorkspaceLock::State::kBusy) {
            // The files in the workspace belong to the other job, so this branch neither claims
            // nor empties it.
            result = kTrainWorkspaceBusy;
            output = "Another training is using the workspace " +
                     base::WideToAnsi(trainer::g_tmpDir) +
                     "; this one did not start. Start it again when that one has finished.\n";
        } else {
            if (lock.ClaimWorkspace())
                output +=
                    "The workspace still held the files of a training that did not finish; "
                    "they were removed.\n";
            try {
                result = BuildAndTrain(*job, output);
            } catch (const std::exception &error) {
                // Whatever went wrong, the workspace is emptied and the dialog hears of it.
                output += std::string("The training stopped: ") + error.what() + "\n";
            }
            std::this_thread::sleep_for(kSettleTime);
            // Done inside the lock's scope: after it, another job could already be writing files
            // here, and they would be deleted.
            EmptyWorkspace();
        }
    }
    PostProgress(*job, 100);
    std::this_thread::sleep_for(kSettleTime);
    if (job->receiver) job->receiver->PostTrainDone(result, output);
    return 0;
}

bool StartTrainJob(std::unique_ptr<TrainJob> job) {
    // The thread gets a plain pointer, so `job` keeps ownership if starting it throws. A null job
    // still returns true, but RunTrainJob then returns at once and posts nothing.
    TrainJob *record = job.get();
    try {
        std::thread(RunTrainJob, record).detach();
    } catch (const std::system_error &) {
        return false;  // `job` still owns the record and deletes it
    }
    // The thread may already have deleted the record; release only forgets the pointer and does
    // not touch what it pointed to.
    job.release();
    return true;
}

}  // namespace qm::training

/*
 * Recognises a picture or a finished mask and scores the text that comes back. EvaluatePicture
 * first has to turn its request into a job, EvaluateMask starts from one, and both end in Score,
 * which maps the outcome to a status.
 */
#include "testing/evaluate_picture.h"

#include <memory>
#include <utility>

#include "base/text_convert.h"
#include "testing/test_run.h"
#include "trainer/app_paths.h"

namespace qm::testing {

namespace {

Evaluation Score(TestOutcome outcome, const std::vector<std::string> &expectedRows) {
    Evaluation evaluation;
    if (!outcome.loaded) {
        // Returns before scoring, so the accuracy keeps its defaults: 0 characters and accuracy 0.
        evaluation.status = RecognizeStatus::NotLoaded;
        return evaluation;
    }
    evaluation.status = outcome.text ? RecognizeStatus::Text : RecognizeStatus::NoText;
    if (outcome.text) evaluation.read = base::AnsiToUtf8(*outcome.text);
    evaluation.accuracy = ScoreReading(expectedRows, evaluation.read);
    return evaluation;
}

}  // namespace

Evaluation EvaluatePicture(const RecognizeRequest &request,
                           const std::vector<std::string> &expectedRows) {
    std::unique_ptr<TestJob> job;
    const RecognizeStatus prepared = PreparePictureJob(request, job);
    // Text means here that the job is ready to run, not that anything was read; other statuses go
    // back unscored.
    if (prepared != RecognizeStatus::Text) {
        Evaluation evaluation;
        evaluation.status = prepared;
        return evaluation;
    }
    return Score(RecognizeWithCopy(*job, trainer::g_tessdataDir), expectedRows);
}

Evaluation EvaluateMask(const TestJob &job, const std::wstring &dataFolder,
                        const std::vector<std::string> &expectedRows) {
    return Score(RecognizeWithCopy(job, dataFolder), expectedRows);
}

}  // namespace qm::testing

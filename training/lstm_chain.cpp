#include "training/lstm_chain.h"

#include <algorithm>
#include <sstream>
#include <vector>

#include "training/tool_runner.h"
#include "training/traineddata_file.h"
#include "training/workspace.h"

namespace qm::training {

ToolArguments LstmTesseractArguments(const std::string &lang, int psm) {
    return ToolArguments::Format(
        NativeSeparators("tmp\\tmp.font.exp0.tif tmp\\tmp.font.exp0 -l %s --psm %d lstm.train"),
        {lang, std::to_string(psm)});
}

ToolArguments LstmExtractArguments(const std::string &lang) {
    return ToolArguments::Format(NativeSeparators("-e %s tmp\\tmp.lstm"), {BaseModelPath(lang)});
}

ToolArguments LstmTrainingArguments(const std::string &lang) {
    return ToolArguments::Format(
        "--traineddata=%s --debug_interval -1 --max_iterations 100 --continue_from=%s "
        "--model_output=%s --train_listfile=%s",
        {BaseModelPath(lang), TmpPath("tmp.lstm"), TmpPath("model"),
         TmpPath("tmp.training_files.txt")});
}

ToolArguments LstmStopArguments(const std::string &lang) {
    return ToolArguments::Format(
        "--stop_training --continue_from=%s --traineddata=%s --model_output=%s",
        {TmpPath("model_checkpoint"), BaseModelPath(lang), TmpPath("tmp.traineddata")});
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

size_t Utf8Length(unsigned char lead) {
    if (lead >= 0xF0) return 4;
    if (lead >= 0xE0) return 3;
    if (lead >= 0xC0) return 2;
    return 1;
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
        const size_t n =
            std::min(Utf8Length(static_cast<unsigned char>(label[i])), label.size() - i);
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
        for (size_t i = 0; i < more.size();) {
            const size_t n =
                std::min(Utf8Length(static_cast<unsigned char>(more[i])), more.size() - i);
            if (missing.find(more.substr(i, n)) == std::string::npos) missing += more.substr(i, n);
            i += n;
        }
    }
    if (missing.empty()) return true;
    output += "The base model " + job.lang +
              " has no LSTM code for these label characters: " + missing +
              "\nRelabel or remove those samples, or choose the other template.\n";
    return false;
}

bool RunLstmTraining(const ToolArguments &arguments, std::string &output) {
    const uint32_t limitMs = std::min(kLstmTrainingTimeLimitMs, ToolTimeLimitMs());
    const ToolRunReport report =
        RunToolReport(ToolPath("lstmtraining"), arguments, output, limitMs);
    if (!report.timedOut) return true;
    output += "lstmtraining was still running after " + std::to_string(limitMs / 60000) +
              " minutes and was ended.\n";
    return false;
}

}  // namespace

TrainResult RunLstmChain(const TrainJob &job, std::string &output) {
    if (!LabelsFitBase(job, output)) return kTrainNoCheckpoint;

    RunTool(ToolPath("tesseract"), LstmTesseractArguments(job.lang, job.trainPsm), output,
            ToolTimeLimitMs());
    const std::string trainingFile = TmpPath("tmp.font.exp0.lstmf");
    if (!FileExists(trainingFile)) return kTrainNoTrainingFile;

    RunTool(ToolPath("combine_tessdata"), LstmExtractArguments(job.lang), output,
            ToolTimeLimitMs());
    if (!FileExists(TmpPath("tmp.lstm"))) return kTrainNoNetwork;

    WriteWholeFile(TmpPath("tmp.training_files.txt"), trainingFile);  // lstmtraining runs anyway
    if (!RunLstmTraining(LstmTrainingArguments(job.lang), output)) return kTrainNoCheckpoint;
    if (!FileExists(TmpPath("model_checkpoint"))) return kTrainNoCheckpoint;

    if (!RunLstmTraining(LstmStopArguments(job.lang), output)) return kTrainNoTraineddata;
    return ExportTrainedFile(job);
}

}  // namespace qm::training

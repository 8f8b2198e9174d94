// A fresh program folder for one test: its own name (with a blank, as an
// install path may have), bin/ with links to the chosen training programs and
// to the base models of the built program folder, and start-up run on it.
#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "training/train_events.h"

using namespace qm::training;

std::vector<std::string> AllTrainingTools();

class ProgramFolder {
public:
    explicit ProgramFolder(const std::vector<std::string> &tools = AllTrainingTools(),
                           bool withBaseModels = true);
    ~ProgramFolder();
    ProgramFolder(const ProgramFolder &) = delete;
    ProgramFolder &operator=(const ProgramFolder &) = delete;

    const std::string &Path() const { return m_path; }  // ends with "/"
    std::string Tmp() const { return m_path + "tmp"; }
    // Puts the stand-in tool in the place of a training program.
    void UseFake(const std::string &tool) const;
    // Puts a shell script with body in the place of a training program.
    void UseScript(const std::string &tool, const std::string &body) const;
    // Names of the entries of the workspace folder.
    std::vector<std::string> TmpEntries() const;

private:
    std::string m_path;
};

// Records what a job and the tool runner post.
class RecordingSink : public TrainEventSink, public ToolOutputSink {
public:
    void PostTrainProgress(int percent) override;
    void PostTrainDone(TrainResult result, std::string output) override;
    void PostToolOutput(std::string text) override;

    std::vector<int> Progress() const;
    int DoneCount() const;
    TrainResult Result() const;
    std::string Output() const;
    std::vector<std::string> ToolOutputs() const;

private:
    mutable std::mutex m_lock;
    std::vector<int> m_progress;
    int m_done = 0;
    TrainResult m_result = 12345;
    std::string m_output;
    std::vector<std::string> m_toolOutputs;
};

/*
 * Builds a throwaway program folder for a test and records what training jobs post. The
 * constructor makes the folder under gtest's temporary folder, links tools and base models out of
 * the built bin/, then runs InitEnvironmentFor on it. UseFake and UseScript swap single tools
 * afterwards, and the destructor deletes the tree. The sink's posts and getters share one mutex,
 * so a worker may post while the test reads.
 */
#include "tests/support/program_folder.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "base/text_convert.h"
#include "trainer/app_paths.h"

using namespace qm::base;
using namespace qm::trainer;
using namespace qm::training;

namespace fs = std::filesystem;

std::vector<std::string> AllTrainingTools() {
    return {"tesseract",  "unicharset_extractor", "mftraining",
            "cntraining", "combine_tessdata",     "lstmtraining"};
}

ProgramFolder::ProgramFolder(const std::vector<std::string> &tools, bool withBaseModels) {
    // mkdtemp replaces the six X in place, so pattern holds the real folder name from then on.
    std::string pattern = testing::TempDir() + "qm train XXXXXX";
    if (mkdtemp(&pattern[0]) == nullptr) throw std::runtime_error("no temporary folder");
    m_path = pattern + "/";
    const fs::path builtBin = fs::path(TRAINING_TEST_APP_DIR) / "bin";
    fs::create_directories(m_path + "bin");
    // Each tool in the built bin/ must itself be a link, or read_symlink throws. The new link gets
    // the same target, which has to be absolute to hold in another folder.
    for (const auto &tool : tools)
        fs::create_symlink(fs::read_symlink(builtBin / tool), m_path + "bin/" + tool);
    if (withBaseModels)
        fs::create_directory_symlink(builtBin / "tessdata", m_path + "bin/tessdata");
    InitEnvironmentFor(AnsiToWide(pattern));
}

ProgramFolder::~ProgramFolder() {
    std::error_code ec;
    // Steps out first, in case the working directory lies inside the folder; the error codes keep
    // the destructor from throwing.
    fs::current_path(testing::TempDir(), ec);
    fs::remove_all(m_path, ec);
}

void ProgramFolder::UseFake(const std::string &tool) const {
    std::error_code ec;
    // The old entry has to go first, since create_symlink fails on a name that exists.
    fs::remove(m_path + "bin/" + tool, ec);
    fs::create_symlink(FAKE_TOOL, m_path + "bin/" + tool);
}

void ProgramFolder::UseScript(const std::string &tool, const std::string &body) const {
    const std::string path = m_path + "bin/" + tool;
    std::error_code ec;
    // Without this, the stream would follow the link and overwrite the real program.
    fs::remove(path, ec);
    std::ofstream(path) << "#!/bin/sh\n" << body;
    chmod(path.c_str(), 0755);
}

std::vector<std::string> ProgramFolder::TmpEntries() const {
    std::vector<std::string> names;
    // With the error code, a missing folder gives an empty list instead of an exception.
    std::error_code ec;
    for (const auto &entry : fs::directory_iterator(Tmp(), ec))
        names.push_back(entry.path().filename().string());
    return names;
}

void RecordingSink::PostTrainProgress(int percent) {
    std::lock_guard<std::mutex> lock(m_lock);
    m_progress.push_back(percent);
}

void RecordingSink::PostTrainDone(TrainResult result, std::string output) {
    std::lock_guard<std::mutex> lock(m_lock);
    // Counts each post, while result and output keep just the last one.
    ++m_done;
    m_result = result;
    m_output = std::move(output);
}

void RecordingSink::PostToolOutput(std::string text) {
    std::lock_guard<std::mutex> lock(m_lock);
    m_toolOutputs.push_back(std::move(text));
}

std::vector<int> RecordingSink::Progress() const {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_progress;
}

int RecordingSink::DoneCount() const {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_done;
}

TrainResult RecordingSink::Result() const {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_result;
}

std::string RecordingSink::Output() const {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_output;
}

std::vector<std::string> RecordingSink::ToolOutputs() const {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_toolOutputs;
}

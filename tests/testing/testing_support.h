// Fixtures shared by the test-area tests.
#pragma once

#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "testing/test_job.h"

using namespace qm::testing;

// Collects what the worker sends.
class RecordingSink : public OcrResultSink {
public:
    void SendOcrResult(std::unique_ptr<std::string> text) override {
        ++calls;
        result = std::move(text);
    }
    int calls = 0;
    std::unique_ptr<std::string> result;
};

// A fresh folder under the test temp folder, of this process alone: ctest
// runs the tests of one suite side by side.
inline std::filesystem::path FreshFolder(const std::string &name) {
    static const std::string unique = std::to_string(std::random_device{}());
    const std::filesystem::path folder =
        std::filesystem::path(testing::TempDir()) / (name + "_" + unique);
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    return folder;
}

inline void WriteFile(const std::filesystem::path &path, const std::string &content) {
    std::ofstream(path, std::ios::binary) << content;
}

inline std::string ReadFile(const std::filesystem::path &path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

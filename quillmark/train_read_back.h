// The training job's read-back through the test area's recognition: the
// job's samples, laid out as rows, read with the file it has just trained.
#pragma once

#include <string>

#include "training/read_back.h"

namespace qm::quillmark {

class EngineReadBack : public training::TrainedFileReader {
public:
    std::string ReadBack(const std::string &dictPath, int oem, const std::string &dataFolder,
                         const training::ReadBackPage &page) override;
    double Accuracy(const std::string &dictPath, int oem, const std::string &dataFolder,
                    const training::ReadBackPage &page) override;
};

}  // namespace qm::quillmark

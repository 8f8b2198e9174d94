// The container of a Tesseract .traineddata file: a table of component
// offsets followed by the components, each one a byte string.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace qm::training {

// Component indices used here (Tesseract's numbering).
constexpr int kTessdataLangConfig = 0;
constexpr int kTessdataUnicharset = 1;
constexpr int kTessdataLstm = 17;
constexpr int kTessdataLstmPuncDawg = 18;
constexpr int kTessdataLstmSystemDawg = 19;
constexpr int kTessdataLstmNumberDawg = 20;
constexpr int kTessdataLstmUnicharset = 21;
constexpr int kTessdataLstmRecoder = 22;

struct TraineddataFile {
    std::vector<bool> present;                     // per component index
    std::vector<std::vector<uint8_t>> components;  // empty where absent
};

// Splits a whole file into its components; false when the table is damaged.
bool ParseTraineddata(const std::vector<uint8_t> &bytes, TraineddataFile &file);
// Builds the file again, components in index order.
std::vector<uint8_t> SerializeTraineddata(const TraineddataFile &file);

// Adds lines (each ending in a line feed) to the file's own configuration,
// after what is there; Tesseract applies them to whoever loads the file.
void AppendToConfig(TraineddataFile &file, const std::string &lines);

bool ReadBinaryFile(const std::string &path, std::vector<uint8_t> &bytes);
bool WriteBinaryFile(const std::string &path, const std::vector<uint8_t> &bytes);

}  // namespace qm::training

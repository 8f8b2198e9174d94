// Text rows kept beside a sample library: the picture of each row labelled
// by its text, and that text, so that an LSTM training sees whole lines. The
// sample file itself stays as it is; the rows live in a folder beside it.
#pragma once

#include <string>
#include <vector>

#include "imaging/picture_file.h"

namespace qm::trainer {

// Background kept around a row's ink on every side of its picture.
inline constexpr int kKeptRowMargin = 12;

struct KeptRow {
    std::string text;              // UTF-8, as typed (spaces included)
    imaging::GreyPicture picture;  // dark text on light; the ink kKeptRowMargin inside each edge
};

// The folder of a sample file's rows: its path followed by ".rows".
std::string KeptRowsFolder(const std::string &samplePath);

// Writes each row as NAME.png and NAME.txt, NAME made from its pixels and
// text, so a row labelled twice is kept once. Makes the folder when missing.
// False when something could not be written.
bool KeepRows(const std::string &folder, const std::vector<KeptRow> &rows);

// The rows of a folder, by name; a missing folder holds none, and a row whose
// picture or text cannot be read is passed over.
std::vector<KeptRow> LoadKeptRows(const std::string &folder);

}  // namespace qm::trainer

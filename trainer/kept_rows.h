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
    // The same place as the labelling's binarisation left it, ink 0 and
    // background 255: what a test with those settings hands Tesseract. Empty
    // when the row was kept without one.
    imaging::GreyPicture binarised;
};

// The folder of a sample file's rows: its path followed by ".rows".
std::string KeptRowsFolder(const std::string &samplePath);

// Writes each row as NAME.png, NAME.ink.png (its binarised picture, when it
// has one) and NAME.txt, NAME made from its grey pixels and text, so a row
// labelled twice is kept once, with the binarisation it was labelled under
// last. Makes the folder when missing.
// False when something could not be written.
bool KeepRows(const std::string &folder, const std::vector<KeptRow> &rows);

// The rows of a folder, by name; a missing folder holds none, and a row whose
// picture or text cannot be read is passed over. A binarised picture that is
// missing or of another size than the row's is left empty.
std::vector<KeptRow> LoadKeptRows(const std::string &folder);

}  // namespace qm::trainer

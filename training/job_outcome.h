// What a training job that wrote its file tells about it: the samples the
// chain did not learn, the line that counts them, and the read-back of the
// samples with the new file.
#pragma once

#include <string>
#include <vector>

#include "trainer/kept_rows.h"
#include "training/read_back.h"
#include "training/train_job.h"
#include "training/train_page.h"

namespace qm::training {

// The labels of the samples the chain did not learn; each is also named in
// the log with its reason.
std::vector<std::string> LostSamples(const TrainJob &job, const std::vector<TrainGlyph> &glyphs,
                                     const PageLayout &layout, const std::string &boxText,
                                     std::string &output);

// "N of M samples learnt", and the labels of the lost ones.
std::string LearntLine(size_t total, const std::vector<std::string> &lost);

// The training page (255 paper, 0 ink) as the test area's mask (ink 0xFF),
// with its rows' labels.
ReadBackPage SamplesPage(const std::vector<TrainGlyph> &glyphs, const PageLayout &layout,
                         const std::vector<unsigned char> &page);

// Reads the samples page back through the job's reader and adds its figures to the log.
void ReadBack(const TrainJob &job, const ReadBackPage &samplesPage, std::string &output);

// Marks the dark pixels (0) of the picture's columns left..right and rows
// top..bottom as ink of the page, the picture's (left, top) at (x, y).
void MarkInk(const imaging::GreyPicture &picture, int left, int top, int right, int bottom, int x,
             int y, ReadBackPage &page);

// The rows kept with the library, each as its labelling binarised it, one
// below the other; rows kept without a binarisation are left out. A mixed
// library's glyph page sets its faces side by side in rows no screen shows,
// so these say better how the file reads the screens it was labelled from.
ReadBackPage KeptRowsPage(const std::vector<trainer::KeptRow> &rows);

// Reads the kept rows back through the job's reader, when there are any.
void ReadBackKeptRows(const TrainJob &job, std::string &output);

}  // namespace qm::training

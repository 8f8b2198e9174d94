// What a training job that wrote its file tells about it: the samples the
// chain did not learn, the line that counts them, and the read-back of the
// samples with the new file.
#pragma once

#include <string>
#include <vector>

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

// Reads the page (255 paper, 0 ink) back through the job's reader and adds
// its figures to the log.
void ReadBack(const TrainJob &job, const std::vector<TrainGlyph> &glyphs, const PageLayout &layout,
              const std::vector<unsigned char> &page, std::string &output);

}  // namespace qm::training

// Finding each sample of the box file in the training file tesseract made:
// by label and place, so that of two drawings with one label the lost one is
// named, and a label learnt once covers one sample only.
#include "training/learnt_samples.h"

#include <gtest/gtest.h>

using namespace qm::training;

namespace {

// Two "0" drawings and a dot; a row-end mark is no sample.
const char kBoxText[] =
    "0 10 20 26 50 0\n"
    "0 40 20 56 50 0\n"
    ". 70 20 74 24 0\n"
    "\t 74 20 75 50 0\n";

// A character record as tesseract writes it: a blank line, "font label box
// page", then the features.
std::string Record(const std::string &label, const std::string &box) {
    return "\nfont " + label + " " + box + " 0\n 4\nmf 4\n 0.21 0.0039 0.59 0.75 0 0\n";
}

TEST(LearntSamples, EachSampleIsLookedForByLabelAndPlace) {
    const std::vector<PlacedSample> samples = ReadBoxText(kBoxText);
    ASSERT_EQ(samples.size(), 3u);
    EXPECT_EQ(samples[2].label, ".");
    EXPECT_EQ(samples[2].top, 24);

    const struct {
        std::string tr;
        std::vector<size_t> missing;
    } cases[] = {
        {Record("0", "10 20 26 50") + Record("0", "40 20 56 50") + Record(".", "70 20 74 24"), {}},
        {Record("0", "40 20 56 50") + Record(".", "70 20 74 24"), {0}},     // the first "0" lost
        {Record("0", "12 20 26 50") + Record("0", "12 21 26 50"), {1, 2}},  // one place, once
        {Record("O", "10 20 26 50") + Record("0", "40 20 56 50"), {0, 2}},  // another label
        {"", {0, 1, 2}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(MissingFromLegacyTraining(samples, c.tr), c.missing) << c.tr;
}

TEST(LearntSamples, LstmLabelsCountAsAMultiset) {
    const std::vector<PlacedSample> samples = ReadBoxText(kBoxText);
    EXPECT_EQ(MissingFromLabels(samples, {"0", ".", "0"}), std::vector<size_t>{});
    EXPECT_EQ(MissingFromLabels(samples, {"0", "."}), std::vector<size_t>{1});
    EXPECT_EQ(MissingFromLabels(samples, {}), (std::vector<size_t>{0, 1, 2}));

    std::vector<std::string> labels;
    EXPECT_TRUE(ReadLstmTrainingLabels("", labels));  // an empty file holds no line
    EXPECT_TRUE(labels.empty());
    EXPECT_FALSE(ReadLstmTrainingLabels("\x05\x00\x00", labels));
    EXPECT_FALSE(ReadLstmTrainingLabels(std::string("\x01\x00\x00\x00\x01\xff\xff\xff\x7f", 9),
                                        labels));  // a name longer than the file
}

}  // namespace

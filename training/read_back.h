// Reading a job's own samples back with the file it has just trained. The
// recognition belongs to a higher layer, which hands the job a reader.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace qm::training {

// Rows whose text is known, as a recognition test's mask: the samples laid
// out as rows, or the rows kept with the library as they were labelled.
struct ReadBackPage {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<unsigned char> mask;  // width x height, 0xFF = ink, 0 = paper
    std::vector<std::string> rows;    // each row's text in order, narrow ANSI
    // What the page holds, opening the log line: "Samples", "Kept rows".
    std::string what = "Samples";
};

class TrainedFileReader {
public:
    virtual ~TrainedFileReader() = default;
    // Reads the page with the trained file at `dictPath` (narrow ANSI) in
    // engine mode `oem`, using `dataFolder` for its copy; returns the lines
    // for the job's log (narrow ANSI), each ending with a line feed.
    virtual std::string ReadBack(const std::string &dictPath, int oem,
                                 const std::string &dataFolder, const ReadBackPage &page) = 0;
    // The character accuracy of that reading (0 to 1); negative when the file
    // does not load.
    virtual double Accuracy(const std::string &dictPath, int oem, const std::string &dataFolder,
                            const ReadBackPage &page) = 0;
};

}  // namespace qm::training

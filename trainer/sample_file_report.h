// What reading a sample file found wrong with it, for messages that name the
// file and the elements that were skipped.
#pragma once

#include <string>
#include <vector>

#include "trainer/sample_library.h"

namespace qm::trainer {

struct SampleFileReport {
    enum class State {
        kRead,        // the root is an array (or null, an empty library)
        kMissing,     // no such file
        kUnreadable,  // present but not readable (a folder included)
        kEmpty,       // no bytes
        kUnparsable,  // not JSON
        kNotArray,    // JSON of another kind
    };
    State state = State::kRead;
    std::string parseError;  // the reader's words for kUnparsable
    std::string rootKind;    // "an object", "a number", ... for kNotArray
    size_t elements = 0;     // of the root array
    size_t noStrings = 0;    // skipped: no string "desc" and "name"
    size_t firstNoStrings = 0;
    size_t undecodable = 0;  // kept, but their glyph text does not decode
    size_t firstUndecodable = 0;
    bool looksSwapped = false;  // the first such element's "name" is a glyph text
};

// Reads the sample file at `path` (narrow) into `table` (and the glyphs'
// places into `places`) as ParseSampleFile does, and reports what it found.
SampleFileReport ReadSampleFile(const std::string &path, SampleTable &table,
                                SamplePlaces *places = nullptr);

// One message per fault found, each with the file name; none for a file
// read whole.
std::vector<std::string> SampleFileMessages(const std::string &path,
                                            const SampleFileReport &report);

}  // namespace qm::trainer

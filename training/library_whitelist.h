// Restricting a fine-tuned LSTM file to the characters of its sample library:
// the base model's other characters are what it misreads a face's glyphs as.
#pragma once

#include <string>
#include <vector>

#include "trainer/sample_library.h"
#include "training/traineddata_file.h"

namespace qm::training {

// Every character of the labels (narrow ANSI) once, as UTF-8, in byte order;
// blanks left out.
std::string LibraryCharacters(const trainer::SampleTable &samples);
// The same with the characters of rows' texts (UTF-8) among them: a drawing
// typed as two look-alikes is no sample, yet its rows teach both characters.
std::string LibraryCharacters(const trainer::SampleTable &samples,
                              const std::vector<std::string> &rowTexts);

// Sets "tessedit_char_whitelist" to `characters` (UTF-8) and the word space
// in the file's own configuration, after what the base model set there, so
// that whoever loads the file reads only them. False, the file unchanged,
// without characters.
bool AddCharacterWhitelist(TraineddataFile &file, const std::string &characters);

// Removes the base model's word lists for its LSTM reader (punctuation, words,
// numbers): on a screen's codes and names they pull a reading towards the base
// language's words. Tesseract loads no others when these are absent. False
// when the file had none.
bool DropBaseWordLists(TraineddataFile &file);

}  // namespace qm::training

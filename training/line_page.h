// Whole lines for the LSTM chain: the rows kept with the library (as they
// looked, and binarised) and lines composed from the library's glyphs on
// their baseline, each copied with random margins and stacked on one page
// whose box file gives every line its text.
#pragma once

#include <cstdint>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "imaging/picture_file.h"
#include "trainer/kept_rows.h"
#include "training/train_page.h"

namespace qm::training {

// One line picture, dark on light, with its text (UTF-8). The ink lies
// within inkLeft..inkRight, inkTop..inkBottom (inclusive); the picture holds
// at least kLineMargin of background on every side of it.
struct LinePicture {
    std::string text;
    imaging::GreyPicture picture;
    int inkLeft = 0;
    int inkTop = 0;
    int inkRight = 0;
    int inkBottom = 0;
};
inline constexpr int kLineMargin = trainer::kKeptRowMargin;

// Otsu's threshold of grey values: values up to it are the dark side.
int OtsuThreshold(const std::vector<unsigned char> &bytes);
// The most common value along the picture's edges.
unsigned char EdgeBackground(const imaging::GreyPicture &p);
// The line black on white, cut at Otsu's threshold.
LinePicture Binarised(const LinePicture &line);

// Draws glyph indices so that every label comes as often as any other,
// whatever number of drawings it has (one of them at random): a face's rare
// marks ("." or "%") are the ones misread.
class CharacterDeck {
public:
    explicit CharacterDeck(const std::vector<std::string> &labels);
    size_t Draw(std::mt19937 &random);

private:
    std::map<std::string, std::vector<size_t>> m_byLabel;
    std::vector<const std::vector<size_t> *> m_deck;  // labels left in this round
};

// A test hands Tesseract the screen as its binarisation left it, so a row
// that kept its binarised picture is learnt as that, not as Otsu's cut of its
// grey: the picture takes its place. Returns how many rows had one.
size_t TakeLabelledBinarisation(std::vector<trainer::KeptRow> &rows);

// Each kept row binarised at Otsu's threshold: Tesseract gets the screen
// binarised, so a grey line would teach it what it never reads.
std::vector<LinePicture> RowLines(const std::vector<trainer::KeptRow> &rows);

// `count` lines of the glyphs in shuffled order, each character as often as
// any other (one of its drawings at random), in words of one to seven
// glyphs, each glyph on the baseline where it sat (at it when its place is
// unknown), a gap of about an eighth of the usual glyph height between
// glyphs and half a height between words. Black on white.
std::vector<LinePicture> ComposedLines(const std::vector<TrainGlyph> &glyphs, int count,
                                       uint32_t seed);

// How many composed lines a library gets: enough that each glyph shows up
// about three times, never fewer than `least`.
int ComposedLineCount(const std::vector<TrainGlyph> &glyphs, int least = 24);

struct LinePage {
    imaging::GreyPicture picture;
    std::string boxText;  // a WordStr line and a tab line per line, UTF-8
    int lines = 0;
};

// Tesseract takes no picture above 32767 pixels a side.
constexpr int kLineColumnHeight = 8192;

// Every line `copies` times, each copy cut with random margins around its ink
// (0-8 pixels above, 1-12 below, 1-8 at the sides) and set on its own
// background one above the other, in columns side by side once a column
// would grow past `columnHeight`.
LinePage StackLines(const std::vector<LinePicture> &lines, int copies, uint32_t seed,
                    int columnHeight = kLineColumnHeight);

// A box file's text with every box moved up by `rows` pixel rows and right by
// `columns`.
std::string ShiftBoxes(const std::string &boxText, int rows, int columns = 0);

// Two pages side by side, their tops level, the boxes moved with them.
LinePage PlaceBeside(const LinePage &left, const LinePage &right);

}  // namespace qm::training

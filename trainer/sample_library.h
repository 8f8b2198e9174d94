// The sample library: labelled glyphs, their JSON file, and the preview pixels.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "imaging/glyph_text.h"  // DecodeGlyphText, GlyphMatrix

namespace qm::trainer {

// Glyph text -> label, narrow (ANSI) text, ordered byte-wise by glyph text.
using SampleTable = std::map<std::string, std::string>;

// Where a glyph's ink sat in its text row: its first and last ink rows,
// counted from the row's baseline (the last ink row of most glyphs), downward
// positive. A full stop ends at 0, a descender below it, an apostrophe above.
struct RowPlace {
    int top = 0;
    int bottom = 0;
    bool operator==(const RowPlace &other) const {
        return top == other.top && bottom == other.bottom;
    }
};
// Glyph text -> its place, for the samples that know it.
using SamplePlaces = std::map<std::string, RowPlace>;

// Fills `table` from a sample file text (root array of {"desc", "name"}).
// Elements without string "desc" and "name" are skipped; a root of another
// kind holds no samples. A later "desc" replaces an earlier one's label.
// With `places`, an element's "place" member ({"top", "bottom"}, integers)
// goes there; an element without one leaves no entry.
void ParseSampleFile(const std::string &text, SampleTable &table, SamplePlaces *places = nullptr);

// Whether a text is a sample file this program could have written: JSON
// whose root is an array or null (an empty library). A tool that adds to a
// file refuses any other, so as not to replace what it cannot read.
bool IsSampleFileText(const std::string &text);

// The sample file text: styled JSON array of objects, ascending glyph text,
// "desc" before "name"; "null\n" for an empty table. A sample with a place
// gets a third member "place", which readers of the two others pass over.
std::string SampleFileText(const SampleTable &table, const SamplePlaces *places = nullptr);

// Rewrites the sample file atomically (a failed write leaves the previous
// file whole). Nothing is written for an empty path. Returns whether written.
bool WriteSampleFile(const std::string &path, const SampleTable &table,
                     const SamplePlaces *places = nullptr);

// The preview of a glyph: 5 x 5 pixels per glyph pixel, 4 bytes per pixel,
// rows top-down; foreground blocks white (all bytes 0xFF), the rest 0.
inline constexpr int kPreviewScale = 5;
struct PreviewPixels {
    int width = 0;   // 5 x glyph width
    int height = 0;  // 5 x glyph height
    std::vector<unsigned char> bytes;
};

// The preview pixels of a matrix (height x width entries, non-zero = foreground).
// Nothing when a size is 0 or less or memory runs out.
std::optional<PreviewPixels> GlyphMatrixToPixels(int height, int width,
                                                 const unsigned char *matrix);
// Decode and render in one step; nothing when the text does not decode.
std::optional<PreviewPixels> GlyphPreviewPixels(const std::string &glyphText);

// One row of the list view: label (column 0) and glyph text (column 1).
struct SampleRow {
    std::string label;
    std::string glyphText;
};

// The library as the dialog shows it: the table, the rows of the list in
// their on-screen order, and the sample file path. Every change rewrites the file.
class SampleLibrary {
public:
    enum class AddResult {
        kAdded,       // new row inserted at the top
        kRelabelled,  // first row with that glyph text got the new label
        kNoGlyph,     // "请先选中分割后的文字"
        kNoPath,      // "请先设置样本要保存的位置"
        kNoLabel,     // "文字内容不能为空"
    };

    void SetPath(const std::string &path) { m_path = path; }
    const std::string &Path() const { return m_path; }

    // Reads the file at Path(). An empty path, or a missing, unreadable or
    // empty file, changes nothing and returns false; otherwise the table is
    // replaced by the file's samples and the rows rebuilt (descending glyph
    // text) and it returns true.
    bool Load();
    // What the last Load found wrong with the file, one message per fault.
    const std::vector<std::string> &LoadMessages() const { return m_loadMessages; }

    // Stores glyph text -> label, checks in the order of the results above.
    // A place, when given, replaces the one the glyph had.
    AddResult Add(const std::string &glyphText, const std::string &label,
                  const std::optional<RowPlace> &place = std::nullopt);

    // Several samples stored as Add stores them one after the other (new
    // rows at the top in the order given, a known glyph text relabelled in
    // its first row), with one rewrite of the file at the end. Samples with an
    // empty glyph text or label are skipped. Without a path nothing changes.
    struct BatchResult {
        bool noPath = false;
        int added = 0;
        int relabelled = 0;  // were in the library with another label
        int unchanged = 0;   // were in the library with this label
        bool written = false;
    };
    // `places` gives the samples' places where known (replacing earlier ones).
    BatchResult AddAll(const std::vector<SampleRow> &samples, const SamplePlaces &places = {});

    // Removes the row at `row` and its table entry; rewrites the file when a
    // path is set. False for a row that does not exist.
    bool DeleteRow(size_t row);

    // Label of a glyph text, or null.
    const std::string *LabelOf(const std::string &glyphText) const;

    const SampleTable &Samples() const { return m_samples; }
    const SamplePlaces &Places() const { return m_places; }
    const std::vector<SampleRow> &Rows() const { return m_rows; }

    // Message for a refused add, UTF-8; null for kAdded and kRelabelled.
    static const char *MessageFor(AddResult result);

private:
    std::string m_path;
    SampleTable m_samples;
    SamplePlaces m_places;
    std::vector<SampleRow> m_rows;
    std::vector<std::string> m_loadMessages;
};

}  // namespace qm::trainer

// Lines spliced from the kept rows' glyphs: the cut of a row, the spacing it
// showed, and new lines that keep that spacing on one baseline.
#include "training/spliced_lines.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <set>

using namespace qm;
using namespace qm::training;

namespace {

// A glyph of the fixture face: a block of ink, its bottom `below` rows under the baseline.
struct Shape {
    char label;
    int width, height, below;
};
const std::map<char, Shape> kFace = {
    {'a', {'a', 4, 6, 0}}, {'.', {'.', 2, 2, 0}}, {'g', {'g', 4, 8, 2}}, {'i', {'i', 1, 6, 0}}};

// The face's spacing, by the room each glyph leaves at its sides: the dot
// sits close after "a" and far before "g", as a segment display's decimal
// point does; "i" stands at the right of a wide cell, as a segment display's "1".
int GapAfter(char left, char right) {
    const std::map<char, std::pair<int, int>> sides = {
        {'a', {1, 1}}, {'.', {1, 5}}, {'g', {1, 2}}, {'i', {10, 1}}};
    return sides.at(left).second + sides.at(right).first;
}
// A space adds its own advance to the gap its two glyphs leave.
constexpr int kSpace = 9;
constexpr int kBaseline = kLineMargin + 8;

// A kept row of the face, grey ink (60) on a grey background (180); `scale`
// makes the face that many times larger. Glyphs from the `softFrom`th on
// begin with a paler column (100), as where a screen set them at a fraction
// of a pixel.
trainer::KeptRow FaceRow(const std::string &text, int scale = 1, size_t softFrom = SIZE_MAX) {
    // Where each glyph starts, from the left margin.
    std::vector<std::pair<char, int>> starts;
    int x = kLineMargin;
    char before = 0;
    bool spaced = false;
    for (const char c : text) {
        if (c == ' ') {
            spaced = true;
            continue;
        }
        if (before) x += GapAfter(before, c) + (spaced ? kSpace : 0);
        spaced = false;
        starts.push_back({c, x});
        x += kFace.at(c).width * scale;
        before = c;
    }
    trainer::KeptRow row;
    row.text = text;
    imaging::GreyPicture &p = row.picture;
    p.width = x + kLineMargin;
    const int baseline = kBaseline + 8 * (scale - 1);
    p.height = baseline + 2 * scale + 1 + kLineMargin;
    p.bytes.assign(static_cast<size_t>(p.width) * static_cast<size_t>(p.height), 180);
    for (size_t k = 0; k < starts.size(); ++k) {
        const auto &[c, left] = starts[k];
        const Shape &s = kFace.at(c);
        for (int y = baseline + (s.below - s.height) * scale + 1; y <= baseline + s.below * scale;
             ++y)
            for (int dx = 0; dx < s.width * scale; ++dx)
                p.bytes[static_cast<size_t>(y) * static_cast<size_t>(p.width) +
                        static_cast<size_t>(left + dx)] = dx == 0 && k >= softFrom ? 100 : 60;
    }
    return row;
}

// Ink runs (value below 128) along one row of a picture: [first, last] columns.
std::vector<std::pair<int, int>> Runs(const imaging::GreyPicture &p, int y) {
    std::vector<std::pair<int, int>> runs;
    for (int x = 0; x < p.width; ++x) {
        if (p.At(x, y) >= 128) continue;
        if (runs.empty() || runs.back().second != x - 1)
            runs.push_back({x, x});
        else
            runs.back().second = x;
    }
    return runs;
}

}  // namespace

TEST(CutKeptRows, EveryGlyphWithItsPlaceAndTheRowsSpacing) {
    const std::vector<RowPieces> faces = CutKeptRows({FaceRow("a.g a.g"), FaceRow("a.g a.g a.g")});
    ASSERT_EQ(faces.size(), 1u);
    const RowPieces &pieces = faces[0];
    ASSERT_EQ(pieces.pieces.size(), 15u);
    for (const RowPiece &piece : pieces.pieces) {
        const Shape &s = kFace.at(piece.label[0]);
        EXPECT_EQ(piece.belowBaseline, s.below) << piece.label;
        EXPECT_EQ(piece.inkRight - piece.inkLeft + 1, s.width) << piece.label;
        // Stretched: the row's background white, its ink black.
        EXPECT_EQ(piece.picture.At(piece.inkLeft, piece.inkBottom), 0) << piece.label;
        EXPECT_EQ(piece.picture.At(0, 0), 255) << piece.label;
    }
    const auto gap = [&](const std::string &left, const std::string &right) {
        return pieces.bearings.at(left).right + pieces.bearings.at(right).left;
    };
    EXPECT_NEAR(gap("a", "."), 2.0, 0.75);
    EXPECT_NEAR(gap(".", "g"), 6.0, 0.75);
    EXPECT_EQ(pieces.spaces.size(), 3u);
}

// A glyph seen beside few others keeps the gaps it showed: the lines set a
// segment display's "1" where the screen does, not nearer the usual gap.
TEST(CutKeptRows, AGlyphSeenInOneGapKeepsIt) {
    const std::vector<RowPieces> faces =
        CutKeptRows({FaceRow("a.g a.g"), FaceRow("a.g g.a"), FaceRow("gaig")});
    ASSERT_EQ(faces.size(), 1u);
    const auto gap = [&](const std::string &left, const std::string &right) {
        return faces[0].bearings.at(left).right + faces[0].bearings.at(right).left;
    };
    EXPECT_NEAR(gap("a", "i"), GapAfter('a', 'i'), 1.0);
    EXPECT_NEAR(gap("i", "g"), GapAfter('i', 'g'), 1.0);
}

TEST(CutKeptRows, ARowItsTextDoesNotFitGivesNothing) {
    trainer::KeptRow wrong = FaceRow("a.g");
    wrong.text = "a.g a";  // one glyph more than the picture shows
    EXPECT_TRUE(CutKeptRows({wrong}).empty());
    const std::vector<RowPieces> faces = CutKeptRows({wrong, FaceRow("a.g")});
    ASSERT_EQ(faces.size(), 1u);
    EXPECT_EQ(faces[0].pieces.size(), 3u);
}

TEST(SplicedLines, GlyphsOnOneBaselineSpacedAsTheRowsWere) {
    const std::vector<RowPieces> faces =
        CutKeptRows({FaceRow("a.g a.g"), FaceRow("a.g g.a"), FaceRow("a. g"), FaceRow("gag aga"),
                     FaceRow("aa.gg")});
    ASSERT_EQ(faces.size(), 1u);
    const RowPieces &pieces = faces[0];
    const std::vector<LinePicture> lines = SplicedLines(pieces, 20, 3u, kClosedLineShare);
    ASSERT_EQ(lines.size(), 20u);
    std::map<char, int> counts;
    for (const LinePicture &line : lines) {
        std::string glyphs;
        for (const char c : line.text)
            if (c != ' ') glyphs += c;
        for (const char c : glyphs) ++counts[c];
        // Every glyph reaches the baseline, found as the lowest row "a" and "." reach.
        int baseline = -1;
        for (int y = 0; y < line.picture.height; ++y)
            if (Runs(line.picture, y).size() == glyphs.size()) baseline = y;
        ASSERT_GE(baseline, 0) << line.text;
        const std::vector<std::pair<int, int>> runs = Runs(line.picture, baseline);
        // Only "g" goes below it, by its two rows.
        size_t tails = 0;
        for (const char c : glyphs) tails += c == 'g';
        EXPECT_EQ(Runs(line.picture, baseline + 2).size(), tails) << line.text;
        EXPECT_TRUE(Runs(line.picture, baseline + 3).empty()) << line.text;
        // The dot close after "a", far before "g"; words apart by the gap their
        // glyphs leave and a space. A drawing set a fraction of a pixel over
        // may move an edge by one, bearings fitted to a few gaps by one more.
        size_t k = 0;
        for (size_t i = 0; i + 1 < line.text.size(); ++i) {
            const char left = line.text[i];
            const char right = line.text[i + 1];
            if (left == ' ') continue;
            if (right == ' ') {
                EXPECT_NEAR(runs[k + 1].first - runs[k].second - 1,
                            GapAfter(left, line.text[i + 2]) + kSpace, 2)
                    << line.text;
            } else {
                const int gap = runs[k + 1].first - runs[k].second - 1;
                if (left == 'a' && right == '.') {
                    EXPECT_LE(gap, 3) << line.text;
                }
                if (left == '.' && right == 'g') {
                    EXPECT_GE(gap, 5) << line.text;
                }
            }
            ++k;
        }
        EXPECT_GE(line.inkLeft, kLineMargin);
        EXPECT_LE(line.inkBottom + kLineMargin, line.picture.height - 1);
    }
    // Each character as often as another, and some lines close on the point
    // besides; lines that close on none keep it within one of the others.
    EXPECT_LE(std::abs(counts['a'] - counts['g']), 1);
    EXPECT_GE(counts['.'], counts['a'] + 2);
    std::map<char, int> unclosed;
    for (const LinePicture &line : SplicedLines(pieces, 20, 3u, 0.0))
        for (const char c : line.text) ++unclosed[c];
    EXPECT_LE(std::abs(unclosed['a'] - unclosed['.']), 1);
    EXPECT_LE(std::abs(unclosed['g'] - unclosed['.']), 1);
}

// Rows of a face twice the size are a face of their own, with their own
// spacing: no line mixes the two sizes.
TEST(CutKeptRows, RowsOfAnotherSizeAreAnotherFace) {
    const std::vector<RowPieces> faces =
        CutKeptRows({FaceRow("a.g a.g", 2), FaceRow("a.g"), FaceRow("g.a a", 2), FaceRow("a.a")});
    ASSERT_EQ(faces.size(), 2u);
    EXPECT_EQ(faces[0].pieces.size(), 6u);
    EXPECT_EQ(faces[1].pieces.size(), 10u);
    for (size_t f = 0; f < 2; ++f) {
        const int scale = static_cast<int>(f) + 1;
        for (const RowPiece &piece : faces[f].pieces)
            EXPECT_EQ(piece.inkRight - piece.inkLeft + 1, kFace.at(piece.label[0]).width * scale);
        EXPECT_EQ(faces[f].spaces.size(), f == 0 ? 0u : 2u);
    }
}

// A screen sets each glyph at its own fraction of a pixel; spliced lines do
// too, without losing or adding ink.
TEST(SplicedLines, EachDrawingAtItsOwnFractionOfAPixelUnlessTheScreenSetsWholePixels) {
    const auto darkness = [](const imaging::GreyPicture &p) {
        int sum = 0;
        for (const unsigned char v : p.bytes) sum += 255 - v;
        return sum;
    };
    const struct {
        const char *what;
        trainer::KeptRow row;
        bool wholePixels;
    } cases[] = {
        {"the second word's drawings unlike the first's", FaceRow("a.g a.g", 1, 3), false},
        {"each character drawn alike wherever it stands", FaceRow("a.g a.g"), true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<RowPieces> faces = CutKeptRows({c.row});
        ASSERT_EQ(faces.size(), 1u);
        EXPECT_EQ(faces[0].wholePixels, c.wholePixels);
        // A character's lightest and darkest drawing.
        std::map<std::string, std::pair<int, int>> inkOf;
        for (const RowPiece &piece : faces[0].pieces) {
            const int ink = darkness(piece.picture);
            auto &range = inkOf.try_emplace(piece.label, ink, ink).first->second;
            range = {std::min(range.first, ink), std::max(range.second, ink)};
        }
        std::set<int> firstColumns;
        for (const LinePicture &line : SplicedLines(faces[0], 30, 5u, kClosedLineShare)) {
            int least = 0, most = 0;
            for (const char ch : line.text)
                if (ch != ' ') {
                    least += inkOf.at(std::string(1, ch)).first;
                    most += inkOf.at(std::string(1, ch)).second;
                }
            // Each pixel rounded once, a drawing spread over one column more;
            // at whole pixels each drawing as it is.
            const int slack = c.wholePixels ? 0 : most / 50;
            EXPECT_GE(darkness(line.picture), least - slack) << line.text;
            EXPECT_LE(darkness(line.picture), most + slack) << line.text;
            // The first glyph's first column, all ink on the screen, holds what
            // its fraction leaves there.
            int first = line.picture.width;
            for (int x = 0; x < line.picture.width && first == line.picture.width; ++x)
                for (int y = 0; y < line.picture.height; ++y)
                    if (line.picture.At(x, y) < 255) first = x;
            ASSERT_LT(first, line.picture.width) << line.text;
            int darkest = 255;
            for (int y = 0; y < line.picture.height; ++y)
                darkest = std::min<int>(darkest, line.picture.At(first, y));
            firstColumns.insert(darkest);
        }
        if (c.wholePixels)
            EXPECT_LE(firstColumns.size(), 2u);  // the first glyph's own first column
        else
            EXPECT_GE(firstColumns.size(), 10u);
    }
}

namespace {

// A face whose "." has no advance of its own, as a segment display's decimal
// point: drawn a column after the glyph before it, inside the gap that parts
// any two glyphs. Every other character is a block of 4 x 6 on the baseline,
// ":" (2 x 4) has an advance and gaps of its own, and the glyph after "d"
// stands two columns farther off (its ink ends short of its cell).
struct PointFace {
    int gap = 4;
    int pointWidth = 2;
};

trainer::KeptRow PointRow(const std::string &text, const PointFace &face = {}) {
    struct Put {
        char c;
        int left, width, height;
    };
    std::vector<Put> puts;
    int x = kLineMargin;
    int lastRight = x - 1;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == ' ') {
            x += face.gap + kSpace;
            continue;
        }
        if (c == '.') {
            puts.push_back({c, lastRight + 2, face.pointWidth, 2});
            continue;
        }
        size_t before = i;
        while (before > 0 && text[before - 1] == '.') --before;
        if (i > 0 && text[i - 1] != ' ') x += face.gap;
        if (before > 0 && text[before - 1] == 'd') x += 2;
        const int width = c == ':' ? 2 : 4;
        puts.push_back({c, x, width, c == ':' ? 4 : 6});
        x += width;
        lastRight = x - 1;
    }
    trainer::KeptRow row;
    row.text = text;
    imaging::GreyPicture &p = row.picture;
    p.width = x + kLineMargin;
    p.height = kBaseline + 1 + kLineMargin;
    p.bytes.assign(static_cast<size_t>(p.width) * static_cast<size_t>(p.height), 180);
    for (const Put &put : puts)
        for (int y = kBaseline - put.height + 1; y <= kBaseline; ++y)
            for (int dx = 0; dx < put.width; ++dx)
                p.bytes[static_cast<size_t>(y) * static_cast<size_t>(p.width) +
                        static_cast<size_t>(put.left + dx)] = 60;
    return row;
}

}  // namespace

// A mark without an advance stays inside the gap between its neighbours in
// the spliced lines: the glyph after it stands where it would without it
// (with gaps of the mark's own on both sides, a segment face's points were
// learnt in lines looser than the screens, and half of them were dropped).
TEST(SplicedLines, AMarkWithoutAdvanceSitsInsideTheGap) {
    const std::vector<RowPieces> faces =
        CutKeptRows({PointRow("aaa a.aa aaaa"), PointRow("aa aaaa aaa aa")});
    ASSERT_EQ(faces.size(), 1u);
    EXPECT_EQ(faces[0].withoutAdvance, std::set<std::string>{"."});

    for (const LinePicture &line : SplicedLines(faces[0], 20, 9u, kClosedLineShare)) {
        // Rows above the points hold the "a"s alone: within a word they stand
        // the face's gap apart, a point between them or not.
        int top = line.picture.height;
        for (int y = 0; y < line.picture.height && top == line.picture.height; ++y)
            if (!Runs(line.picture, y).empty()) top = y;
        const std::vector<std::pair<int, int>> runs = Runs(line.picture, top + 1);
        for (size_t k = 0; k + 1 < runs.size(); ++k) {
            const int gap = runs[k + 1].first - runs[k].second - 1;
            if (gap < kSpace) {
                EXPECT_GE(gap, 3) << line.text;
                EXPECT_LE(gap, 5) << line.text;
            }
        }
    }
}

// Which narrow glyphs count as marks without an advance.
TEST(CutKeptRows, AMarkWithoutAdvanceLeavesItsNeighboursAsTheyStandElsewhere) {
    struct Case {
        const char *what;
        std::vector<trainer::KeptRow> rows;
        std::set<std::string> marks;
    };
    const PointFace wide{5, 2}, narrow{4, 3};
    const Case cases[] = {
        {"points in the gap", {PointRow("ab a.b ba.ab"), PointRow("ab ba")}, {"."}},
        // The glyph after "d" stands farther off with a point between them or not.
        {"points after a glyph that ends short",
         {PointRow("ad d.a da db.a"), PointRow("ad ab d.ba")},
         {"."}},
        {"a point a column narrower than the gap",
         {PointRow("ab a.b ba.ab", wide), PointRow("ab ba", wide)},
         {"."}},
        {"a point as wide as the gap but one column",
         {PointRow("ab a.b ba.ab", narrow), PointRow("ab ba", narrow)},
         {"."}},
        {"a narrow glyph with gaps of its own", {PointRow("ab a:b ba:ab"), PointRow("ab ba")}, {}},
        // The "." of the fixture face has gaps of its own too.
        {"a point with gaps of its own", {FaceRow("a.g a.g"), FaceRow("a.g g.a")}, {}},
    };
    for (const Case &c : cases) {
        const std::vector<RowPieces> faces = CutKeptRows(c.rows);
        ASSERT_EQ(faces.size(), 1u) << c.what;
        EXPECT_EQ(faces[0].withoutAdvance, c.marks) << c.what;
    }
}

// A face's marks without an advance follow glyphs in the spliced lines far
// more often than their turn among the characters would set them: a point
// tucked against the glyph before it is what such a face's lines dropped.
TEST(SplicedLines, MarksWithoutAdvanceFollowGlyphsOften) {
    const std::vector<RowPieces> faces = CutKeptRows(
        {PointRow("abc.def gh.ijk lm.n"), PointRow("opq rs.tu vw"), PointRow("xy.z ab")});
    ASSERT_EQ(faces.size(), 1u);
    ASSERT_EQ(faces[0].withoutAdvance, std::set<std::string>{"."});
    int glyphs = 0, followed = 0;
    for (const LinePicture &line : SplicedLines(faces[0], 40, 5u, kClosedLineShare))
        for (size_t k = 0; k + 1 < line.text.size(); ++k)
            if (line.text[k] != ' ' && line.text[k] != '.') {
                ++glyphs;
                followed += line.text[k + 1] == '.';
            }
    ASSERT_GT(glyphs, 500);
    // One in 27 by turns alone.
    EXPECT_GT(followed * 10, glyphs);
    EXPECT_LT(followed * 4, glyphs);
}

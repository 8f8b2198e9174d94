/*
 * Cuts a view's ink into labelled glyphs by the text typed for it, lets that cut be mended by
 * hand, and turns it into samples and row pictures for training. Cut comes first, as it stores the
 * ink and the rows that the other methods read. Merging, splitting and relabelling change a row in
 * place and file a copy in m_mended, from which a later Cut restores rows whose text and band are
 * unchanged. Glyphs are addressed by one index running through all rows, so a merge or split
 * shifts the indices after it.
 */
#include "quillmark/text_labelling.h"

#include <algorithm>
#include <map>
#include <set>

#include "base/text_convert.h"
#include "imaging/row_text.h"

namespace qm::quillmark {

namespace {

// Status compares m_error with this text to tell a missing picture from an empty range.
const char kNoPictureError[] = "there is no picture";
const char kEmptyRangeError[] = "the range holds no picture";

// Position counts as well as pixels: the same shapes elsewhere in the view are different ink,
// because rows and glyphs are kept at view positions.
bool SameInk(const imaging::InkMask &a, const imaging::InkMask &b) {
    return a.left == b.left && a.top == b.top && a.width == b.width && a.height == b.height &&
           a.bytes == b.bytes;
}

bool SameBand(const imaging::CutRow &a, const imaging::CutRow &b) {
    return a.top == b.top && a.bottom == b.bottom;
}

// The label's characters, each with its combining marks; the label itself
// when it does not read as such.
std::vector<std::string> Characters(const std::string &label) {
    const imaging::RowTextParse parse = imaging::ParseRowText(label);
    std::vector<std::string> characters;
    // With any other parse the list stays empty and the label is returned whole, so callers can
    // rely on at least one element.
    if (parse.Ok() && parse.rows.size() == 1)
        for (const imaging::RowGlyph &glyph : parse.rows[0].glyphs)
            characters.push_back(glyph.label);
    if (characters.empty()) characters.push_back(label);
    return characters;
}

// The index is held twice, in the row and in each glyph's place, and both must change together.
void Renumber(imaging::CutRow &row, int index) {
    row.index = index;
    for (imaging::CutGlyph &glyph : row.glyphs) glyph.place.row = index;
}

}  // namespace

// Rows and error fields are emptied first, so an early return leaves no glyphs behind. The mended
// rows outlast a text or cut error: once the text is right again, they come back.
void TextLabelling::Cut(const imaging::PictureModel &view, imaging::ViewRect range,
                        const std::string &text) {
    m_rows.clear();
    m_error.clear();
    m_errorRow = 0;
    m_errorWhat.clear();
    m_errorText.clear();

    std::optional<imaging::InkMask> ink = imaging::ViewInk(view, range);
    // Mended rows hold positions in the old ink, so they are dropped when the ink differs. The
    // comparison needs the old mask and must come before it is replaced.
    if (!m_ink || !ink || !SameInk(*m_ink, *ink)) m_mended.clear();
    m_ink = std::move(ink);
    if (!m_ink) {
        m_state = State::kNoPicture;
        m_error = view.HasBinarised() ? kEmptyRangeError : kNoPictureError;
        return;
    }
    const imaging::RowTextParse parse = imaging::ParseRowText(text);
    if (!parse.Ok()) {
        m_state = State::kTextError;
        m_error = parse.error;
        return;
    }
    if (parse.rows.empty()) {
        m_state = State::kNoText;
        m_error = "the text has no rows";
        return;
    }
    imaging::TextCut cut = imaging::CutByText(*m_ink, parse.rows);
    if (!cut.Ok()) {
        m_state = State::kCutError;
        m_error = cut.error;
        m_errorRow = cut.errorRow;
        m_errorWhat = cut.what;
        // Error rows count from 1, and 0 means that no single row is to blame: error row 3 takes
        // the text at position 2.
        if (cut.errorRow > 0) m_errorText = parse.rows[static_cast<size_t>(cut.errorRow) - 1].text;
        return;
    }
    m_state = State::kCut;
    // Cut rows and parsed rows run in parallel, so r picks the typed text belonging to each cut
    // row.
    for (size_t r = 0; r < cut.rows.size(); ++r) {
        Row row{std::move(cut.rows[r]), parse.rows[r].text, false};
        for (const Row &mended : m_mended) {
            // Both must match: a retyped row, or one now cut at another height, gets the fresh
            // cut.
            if (mended.text == row.text && SameBand(mended.cut, row.cut)) {
                row = mended;
                // Rows typed or removed above may have moved this one, so the restored copy takes
                // its present index.
                Renumber(row.cut, static_cast<int>(r));
                break;
            }
        }
        m_rows.push_back(std::move(row));
    }
    // A row typed anew has given up its mending.
    m_mended.clear();
    for (const Row &row : m_rows)
        if (row.mended) m_mended.push_back(row);
}

std::vector<imaging::LabelledBox> TextLabelling::Glyphs() const {
    std::vector<imaging::LabelledBox> glyphs;
    for (const Row &row : m_rows)
        for (const imaging::CutGlyph &glyph : row.cut.glyphs)
            glyphs.push_back({glyph.box, glyph.label});
    return glyphs;
}

size_t TextLabelling::GlyphCount() const {
    size_t count = 0;
    for (const Row &row : m_rows) count += row.cut.glyphs.size();
    return count;
}

// Walks the rows, taking off each row's glyph count. With rows of 3 and 4 glyphs, index 5 becomes
// 2 in the second row; index 7 is past the end and gives no place.
std::optional<TextLabelling::Place> TextLabelling::PlaceOf(size_t index) const {
    for (size_t r = 0; r < m_rows.size(); ++r) {
        const size_t n = m_rows[r].cut.glyphs.size();
        if (index < n) return Place{r, index};
        index -= n;
    }
    return std::nullopt;
}

// Points into m_rows, so the pointer holds only until the next cut, merge or split.
const imaging::CutGlyph *TextLabelling::Glyph(size_t index) const {
    const std::optional<Place> place = PlaceOf(index);
    return place ? &m_rows[place->row].cut.glyphs[place->glyph] : nullptr;
}

// Call it after the change, since it stores a copy of the row as it now stands. An earlier copy of
// the same band is removed first, so that Cut cannot find an outdated one.
void TextLabelling::Mended(size_t row) {
    m_rows[row].mended = true;
    m_mended.erase(
        std::remove_if(m_mended.begin(), m_mended.end(),
                       [&](const Row &kept) { return SameBand(kept.cut, m_rows[row].cut); }),
        m_mended.end());
    m_mended.push_back(m_rows[row]);
}

bool TextLabelling::CanMergeWithRight(size_t index) const {
    const std::optional<Place> place = PlaceOf(index);
    // The neighbour must be in the same row; a row's last glyph has nothing to merge with, even if
    // another row follows.
    return place && place->glyph + 1 < m_rows[place->row].cut.glyphs.size();
}

bool TextLabelling::MergeWithRight(size_t index) {
    if (!CanMergeWithRight(index) || !m_ink) return false;
    const Place place = *PlaceOf(index);
    imaging::CutRow &row = m_rows[place.row].cut;
    std::vector<imaging::CutGlyph> &glyphs = row.glyphs;
    std::optional<imaging::CutGlyph> merged =
        imaging::MergeGlyphs(*m_ink, row, glyphs[place.glyph], glyphs[place.glyph + 1]);
    // Nothing has been changed up to here, so a refused merge leaves the row as it was.
    if (!merged) return false;
    // The merged glyph takes the left one's slot and the right one is erased, which lowers later
    // indices by 1.
    glyphs[place.glyph] = std::move(*merged);
    glyphs.erase(glyphs.begin() + static_cast<std::ptrdiff_t>(place.glyph) + 1);
    Mended(place.row);
    return true;
}

bool TextLabelling::SplitAt(size_t index, int column) {
    const std::optional<Place> place = PlaceOf(index);
    if (!place || !m_ink) return false;
    imaging::CutRow &row = m_rows[place->row].cut;
    std::vector<imaging::CutGlyph> &glyphs = row.glyphs;
    const imaging::CutGlyph &glyph = glyphs[place->glyph];
    const imaging::GlyphExtent e = glyph.box.Extent();
    // Keeps at least one column on each side: a glyph reaching from 10 to 14 can be split at
    // columns 11 to 14.
    if (column <= e.left || column > e.right) return false;
    std::optional<std::pair<imaging::CutGlyph, imaging::CutGlyph>> parts =
        imaging::SplitGlyph(*m_ink, row, glyph, column);
    if (!parts) return false;
    // The glyph is a reference into the vector, so its label must be read before the vector is
    // changed below.
    const std::vector<std::string> characters = Characters(glyph.label);
    // A label of "abc" is dealt out as "a" and "bc". With a single character the labels set by
    // SplitGlyph stay.
    if (characters.size() >= 2) {
        parts->first.label = characters.front();
        parts->second.label.clear();
        for (size_t k = 1; k < characters.size(); ++k) parts->second.label += characters[k];
    }
    glyphs[place->glyph] = std::move(parts->first);
    glyphs.insert(glyphs.begin() + static_cast<std::ptrdiff_t>(place->glyph) + 1,
                  std::move(parts->second));
    Mended(place->row);
    return true;
}

// An empty label is accepted: the glyph then counts as unlabelled and is not added as a sample.
bool TextLabelling::Relabel(size_t index, const std::string &label) {
    const std::optional<Place> place = PlaceOf(index);
    if (!place) return false;
    m_rows[place->row].cut.glyphs[place->glyph].label = label;
    Mended(place->row);
    return true;
}

namespace {

// Characters that many faces draw with the same pixels at screen sizes (a
// comma's tail is lost at 13 pixels of a sans face, binarised; at 10 pixels a
// point and a hyphen are the same two pixels): small marks differ by where
// they stand, which a drawing does not keep.
bool LookAlike(const std::string &a, const std::string &b) {
    static const std::vector<std::set<std::string>> kGroups = {
        {"I", "l", "|"}, {"O", "0"}, {".", ",", "-", "_", "'", "`"}, {":", ";"}};
    // Both labels must be in the same group: "O" and "0" match, while "." and ":" do not and
    // remain a conflict.
    for (const std::set<std::string> &group : kGroups)
        if (group.count(a) && group.count(b)) return true;
    return false;
}

}  // namespace

// Goes through the glyphs in order, keyed by their shape text, and the first label met for a shape
// is the one entered. Repeats with that label add nothing. Another label is either a conflict or,
// for characters that look alike, a reason to leave the shape out.
TextLabelling::Samples TextLabelling::SamplesToAdd() const {
    Samples samples;
    struct Seen {
        std::string label;
        int row;
        bool leftOut = false;
    };
    std::map<std::string, Seen> seen;
    for (const Row &row : m_rows) {
        for (const imaging::CutGlyph &glyph : row.cut.glyphs) {
            if (glyph.label.empty()) {
                ++samples.unlabelled;
                continue;
            }
            const int rowNumber = row.cut.index + 1;
            const auto found = seen.find(glyph.box.text);
            if (found == seen.end()) {
                seen.emplace(glyph.box.text, Seen{glyph.label, rowNumber});
                // The sample row takes the ANSI label, while the seen map keeps the UTF-8 one for
                // comparison and for messages.
                samples.rows.push_back({base::Utf8ToAnsi(glyph.label), glyph.box.text});
                const imaging::GlyphPlace &at = glyph.place;
                // Heights are stored relative to the baseline, so they do not depend on where the
                // row stood: a top of 20 on a baseline of 32 gives -12.
                samples.places[glyph.box.text] = {at.glyphTop - at.baseline,
                                                  at.glyphBottom - at.baseline};
                continue;
            }
            Seen &first = found->second;
            if (first.label == glyph.label) continue;
            const Conflict conflict{first.row, first.label, rowNumber, glyph.label};
            if (!LookAlike(first.label, glyph.label)) {
                // Just the first conflict is kept, enough for one message.
                if (!samples.conflict) samples.conflict = conflict;
            } else if (!first.leftOut) {
                // The flag reports a shape once, however many glyphs repeat the clash. Its sample
                // is already in the list, so it is taken out after the loop.
                first.leftOut = true;
                samples.leftOut.push_back(conflict);
            }
        }
    }
    if (!samples.leftOut.empty()) {
        std::vector<trainer::SampleRow> kept;
        for (trainer::SampleRow &row : samples.rows) {
            // The lookup cannot fail, because each sample row was pushed together with its entry
            // in the map.
            if (seen.at(row.glyphText).leftOut)
                samples.places.erase(row.glyphText);
            else
                kept.push_back(std::move(row));
        }
        samples.rows = std::move(kept);
    }
    return samples;
}

namespace {

struct Limits {
    int left, top, right, bottom;  // inclusive, view pixels
};

// The picture as loaded, even once the view shows it binarised: the training
// binarises its lines itself, and only a glyph's grey edge lets it be set at
// another fraction of a pixel and binarised as a screen would show it there.
int GreyAt(const imaging::PictureModel &view, int x, int y) {
    // The coordinates must lie within the picture; RowPictures limits them before it calls.
    const unsigned char *p = view.EnginePixels().data() +
                             static_cast<size_t>(y) * static_cast<size_t>(view.RowLength()) +
                             static_cast<size_t>(x) * imaging::PictureModel::kBytesPerPixel;
    // The weights add up to 1000 and the 500 rounds to nearest, so white stays 255 and pure red
    // gives 76.
    return (299 * p[0] + 587 * p[1] + 114 * p[2] + 500) / 1000;  // red, green, blue
}

// Glyph labels are joined without gaps, so the typed text must lose its blanks before the two are
// compared.
std::string WithoutSpaces(const std::string &text) {
    std::string out;
    for (char c : text)
        if (c != ' ' && c != '\t') out += c;
    return out;
}

std::string Trimmed(const std::string &text) {
    const size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos) return std::string();
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

}  // namespace

// Makes a grey and a binarised picture of each row that is fully labelled and still spells its
// typed text. Other rows are skipped, so the result can be shorter than m_rows and its positions
// need not match row indices.
std::vector<trainer::KeptRow> TextLabelling::RowPictures(const imaging::PictureModel &view) const {
    std::vector<trainer::KeptRow> pictures;
    if (!m_ink || !view.HasImage()) return pictures;
    const imaging::InkMask &ink = *m_ink;
    // Limited by both the mask and the picture, and inclusive: a mask from 0 with width 100 on a
    // picture 80 wide ends at 79.
    const int shownRight = std::min(ink.left + ink.width, view.ImageWidth()) - 1;
    const int shownBottom = std::min(ink.top + ink.height, view.ImageHeight()) - 1;
    const int m = trainer::kKeptRowMargin;
    for (size_t r = 0; r < m_rows.size(); ++r) {
        const imaging::CutRow &row = m_rows[r].cut;
        std::string spelt;
        bool labelled = !row.glyphs.empty();
        // Start values beyond real coordinates, so the first glyph replaces all four.
        Limits tight{1 << 30, 1 << 30, -1, -1};
        for (const imaging::CutGlyph &glyph : row.glyphs) {
            labelled = labelled && !glyph.label.empty();
            spelt += glyph.label;
            const imaging::GlyphExtent e = glyph.box.Extent();
            tight = {std::min(tight.left, e.left), std::min(tight.top, e.top),
                     std::max(tight.right, e.right), std::max(tight.bottom, e.bottom)};
        }
        // A typed "a b" matches the labels "a" and "b". After a relabelling that departs from the
        // text, the row is left out, as its text would no longer describe the picture.
        if (!labelled || spelt != WithoutSpaces(m_rows[r].text)) continue;
        // The neighbouring rows' ink stays out of this row's margins. A row
        // with ink of its own reaches into its neighbours' lines, where only
        // its own ink is drawn.
        const bool own = row.ownInk != nullptr;
        const Limits allowed =
            own ? Limits{ink.left, row.top, shownRight, row.bottom}
                : Limits{ink.left, r > 0 ? m_rows[r - 1].cut.bottom + 1 : ink.top, shownRight,
                         r + 1 < m_rows.size() ? m_rows[r + 1].cut.top - 1 : shownBottom};
        const imaging::InkMask &mine = imaging::RowInk(ink, row);
        const auto inkAt = [&](int x, int y) { return imaging::InkAtViewPixel(mine, x, y); };
        // A neighbour's ink and the soft edge around it.
        const auto othersInk = [&](int x, int y) {
            // Without ink of its own the row reads the shared mask, so no pixel there can be told
            // apart as a neighbour's.
            if (!own || inkAt(x, y)) return false;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx)
                    if (imaging::InkAtViewPixel(ink, x + dx, y + dy) && !inkAt(x + dx, y + dy))
                        return true;
            return false;
        };

        // The ink's mean is compared with the background by multiplying instead of dividing, so
        // nothing is rounded: three ink pixels summing to 360 on a background of 100 are light,
        // since 360 exceeds 300.
        long long inkSum = 0, inkCount = 0;
        std::vector<int> backgroundCounts(256, 0);
        int backgroundTotal = 0;
        for (int y = tight.top; y <= tight.bottom; ++y)
            for (int x = tight.left; x <= tight.right; ++x) {
                if (othersInk(x, y)) continue;
                const int g = GreyAt(view, x, y);
                if (inkAt(x, y)) {
                    inkSum += g;
                    ++inkCount;
                } else {
                    ++backgroundCounts[static_cast<size_t>(g)];
                    ++backgroundTotal;
                }
            }
        // Used when the tight box holds no background pixel at all.
        int background = 255;
        for (int g = 0, seen = 0; g < 256; ++g) {
            seen += backgroundCounts[static_cast<size_t>(g)];
            // Takes the median, which a few soft edge pixels hardly move: with one pixel at 10 and
            // three at 250, the count reaches half at 250.
            if (2 * seen >= backgroundTotal && backgroundTotal > 0) {
                background = g;
                break;
            }
        }
        // Line pictures are not inverted in training: light text is turned dark.
        const bool lightInk =
            inkCount > 0 && inkSum > static_cast<long long>(background) * inkCount;

        trainer::KeptRow kept;
        kept.text = Trimmed(m_rows[r].text);
        imaging::GreyPicture &picture = kept.picture;
        picture.width = tight.right - tight.left + 1 + 2 * m;
        picture.height = tight.bottom - tight.top + 1 + 2 * m;
        picture.bytes.resize(static_cast<size_t>(picture.width) *
                             static_cast<size_t>(picture.height));
        imaging::GreyPicture &binarised = kept.binarised;
        binarised.width = picture.width;
        binarised.height = picture.height;
        // Starts out white and only ink is set to 0 below, so this picture is dark on light
        // whatever the source's colours.
        binarised.bytes.assign(picture.bytes.size(), 255);
        size_t i = 0;
        for (int y = tight.top - m; y <= tight.bottom + m; ++y)
            for (int x = tight.left - m; x <= tight.right + m; ++x) {
                // The margin may reach past the picture or into a neighbouring row. This test
                // decides before GreyAt reads a pixel, and whatever fails it is filled with the
                // background.
                const bool inside = x >= allowed.left && x <= allowed.right && y >= allowed.top &&
                                    y <= allowed.bottom && !othersInk(x, y);
                const int g = inside ? GreyAt(view, x, y) : background;
                // The allowed place lies within the mask.
                if (inside && inkAt(x, y)) binarised.bytes[i] = 0;
                // The fill is inverted along with the rest, so the margin still matches: a
                // background of 30 becomes 225 in both places.
                picture.bytes[i++] = static_cast<unsigned char>(lightInk ? 255 - g : g);
            }
        pictures.push_back(std::move(kept));
    }
    return pictures;
}

// Describes the latest cut; states other than a finished cut return at once, each with its own
// text.
std::string TextLabelling::Status() const {
    switch (m_state) {
        case State::kNoPicture:
            return m_error == kNoPictureError ? "请先加载一张图片" : "选择的范围内没有图片";
        case State::kNoText:
            return "每行输入图中的一行文字，从上到下";
        case State::kTextError:
            return "文字有误：" + m_error;
        case State::kCutError:
            if (m_errorRow > 0)
                return "第 " + std::to_string(m_errorRow) + " 行“" + m_errorText + "”：" +
                       m_errorWhat;
            return "无法按文字分割：" + m_errorWhat;
        case State::kCut:
            break;
    }
    // Worked out anew on each call, so the counts and clashes follow every mending.
    const Samples samples = SamplesToAdd();
    std::string status =
        std::to_string(m_rows.size()) + " 行，" + std::to_string(GlyphCount()) + " 个字形";
    if (samples.unlabelled > 0)
        status += "，" + std::to_string(samples.unlabelled) + " 个未标注（不会添加）";
    if (const std::optional<Conflict> &c = samples.conflict)
        status += "；第 " + std::to_string(c->firstRow) + " 行的“" + c->firstLabel + "”与第 " +
                  std::to_string(c->secondRow) + " 行的“" + c->secondLabel +
                  "”字形相同，标注却不同";
    for (const Conflict &c : samples.leftOut)
        status += "；第 " + std::to_string(c.firstRow) + " 行的“" + c.firstLabel + "”与第 " +
                  std::to_string(c.secondRow) + " 行的“" + c.secondLabel +
                  "”字形相同，这个字形不添加";
    return status;
}

// A missing path returns first, since no counts apply then. A failed write is added after the
// counts, so both can appear in one message.
std::string AddedStatus(const trainer::SampleLibrary::BatchResult &result, int unlabelled,
                        int leftOut) {
    if (result.noPath) return "请先设置样本要保存的位置";
    std::string status = "已添加 " + std::to_string(result.added) + " 个样本";
    if (result.relabelled > 0) status += "，" + std::to_string(result.relabelled) + " 个改了标注";
    if (result.unchanged > 0) status += "，" + std::to_string(result.unchanged) + " 个已在样本库中";
    if (unlabelled > 0) status += "；" + std::to_string(unlabelled) + " 个未标注的字形没有添加";
    if (leftOut > 0) status += "；" + std::to_string(leftOut) + " 个标了两种字符的相同字形没有添加";
    if (!result.written) status += "；样本文件写入失败";
    return status;
}

}  // namespace qm::quillmark

#include "quillmark/text_proposal.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <system_error>
#include <thread>
#include <utility>

#include "imaging/row_text.h"
#include "imaging/rows_of_text.h"
#include "imaging/text_cut.h"

namespace qm::quillmark {

namespace {

std::atomic<int> g_proposalsInFlight{0};

// Gaps wider than this many row heights part a row into pieces read apart: a
// word gap is a third of a row, the columns of a table or the buttons of a
// bar stand much further apart.
constexpr double kPieceGap = 1.5;

// The reader sees some background around the ink, as around a detected line.
// Of the rows above and below it sees at most the edge: where rows touch, the
// band of a row ends at the thinnest ink row and its descenders reach on.
std::vector<testing::LineCrop> CropsOf(const imaging::InkMask &ink,
                                       const std::vector<imaging::RowBand> &bands, size_t index,
                                       const std::vector<imaging::ColumnSpan> &pieces) {
    const imaging::RowBand &band = bands[index];
    const int height = band.bottom - band.top + 1;
    const int above = index > 0 ? (band.top - bands[index - 1].bottom - 1) / 2 : band.top;
    const int below = index + 1 < bands.size() ? (bands[index + 1].top - band.bottom - 1) / 2
                                               : ink.height - 1 - band.bottom;
    const int margin = static_cast<int>(std::lround(0.25 * height));
    const int edge = static_cast<int>(std::lround(0.15 * height));
    const int top = std::max(band.top - std::min(margin, std::max(above, edge)), 0);
    const int bottom =
        std::min(band.bottom + std::min(margin, std::max(below, edge)), ink.height - 1);
    const int side = static_cast<int>(std::lround(0.5 * height));
    std::vector<testing::LineCrop> crops;
    for (size_t k = 0; k < pieces.size(); ++k) {
        const int before = k > 0 ? (pieces[k].left - pieces[k - 1].right - 1) / 2 : pieces[k].left;
        const int after = k + 1 < pieces.size() ? (pieces[k + 1].left - pieces[k].right - 1) / 2
                                                : ink.width - 1 - pieces[k].right;
        testing::LineCrop crop;
        crop.left = ink.left + pieces[k].left - std::min(side, std::max(before, 0));
        crop.right = ink.left + pieces[k].right + 1 + std::min(side, std::max(after, 0));
        crop.top = ink.top + top;
        crop.bottom = ink.top + bottom + 1;
        crops.push_back(crop);
    }
    return crops;
}

}  // namespace

std::optional<ProposalPicture> TakeProposalPicture(const imaging::PictureModel &view,
                                                   imaging::ViewRect range) {
    std::optional<imaging::InkMask> ink = imaging::ViewInk(view, range);
    if (!ink) return std::nullopt;
    ProposalPicture picture;
    picture.rgbx = view.EnginePixels();
    picture.width = view.ImageWidth();
    picture.height = view.ImageHeight();
    picture.stride = view.RowLength();
    picture.ink = std::move(*ink);
    return picture;
}

LineReader NeuralLineReader(std::string modelFolder) {
    return [folder = std::move(modelFolder)](const ProposalPicture &picture,
                                             const std::vector<testing::LineCrop> &crops) {
        const testing::RgbxPixels pixels{picture.rgbx.data(), picture.width, picture.height,
                                         picture.stride};
        return testing::ReadLinesNeural(folder, pixels, crops);
    };
}

LineReader DictionaryLineReader(std::string dictPath, int psm) {
    return [path = std::move(dictPath), psm](const ProposalPicture &picture,
                                             const std::vector<testing::LineCrop> &crops) {
        // The glyphs are the ink of the range: crops move to its corner.
        std::vector<testing::LineCrop> inRange;
        for (testing::LineCrop c : crops) {
            c.left -= picture.ink.left;
            c.right -= picture.ink.left;
            c.top -= picture.ink.top;
            c.bottom -= picture.ink.top;
            inRange.push_back(c);
        }
        const testing::InkPixels ink{picture.ink.bytes.data(), picture.ink.width,
                                     picture.ink.height};
        return testing::ReadLinesWithDictionary(path, psm, ink, inRange);
    };
}

std::string Proposal::Text() const {
    std::string text;
    for (const ProposedRow &row : rows) text += row.text + "\n";
    return text;
}

std::optional<Proposal> ProposeText(const ProposalPicture &picture, const LineReader &read) {
    const imaging::InkMask &ink = picture.ink;
    const imaging::RowBandSearch search = imaging::FindRowsOfText(ink);
    Proposal proposal;
    if (!search.error.empty()) return proposal;
    // Every piece of every row in one call, so that the reader can batch them.
    std::vector<testing::LineCrop> crops;
    std::vector<size_t> firstCrop;
    for (size_t r = 0; r < search.bands.size(); ++r) {
        firstCrop.push_back(crops.size());
        const std::vector<testing::LineCrop> row =
            CropsOf(ink, search.bands, r, imaging::RowPieces(ink, search.bands[r], kPieceGap));
        crops.insert(crops.end(), row.begin(), row.end());
    }
    firstCrop.push_back(crops.size());
    const std::optional<std::vector<std::string>> texts = read(picture, crops);
    if (!texts || texts->size() != crops.size()) return std::nullopt;
    for (size_t r = 0; r < search.bands.size(); ++r) {
        ProposedRow row;
        row.top = search.bands[r].top + ink.top;
        row.bottom = search.bands[r].bottom + ink.top;
        for (size_t k = firstCrop[r]; k < firstCrop[r + 1]; ++k) {
            const std::string &piece = (*texts)[k];
            if (piece.empty()) continue;
            if (!row.text.empty()) row.text += ' ';
            row.text += piece;
        }
        // A line end inside a reading would make two rows of one.
        std::replace(row.text.begin(), row.text.end(), '\n', ' ');
        std::replace(row.text.begin(), row.text.end(), '\r', ' ');
        // A line of blanks would be no row at all for the cut.
        if (row.text.find_first_not_of(" \t") == std::string::npos) {
            row.text = kUnreadRow;
            row.unread = true;
        }
        proposal.rows.push_back(std::move(row));
    }
    return proposal;
}

std::vector<int> RowsToCheck(const imaging::InkMask &ink, const std::string &text,
                             const std::optional<Proposal> &proposal) {
    const imaging::RowTextParse parse = imaging::ParseRowText(text);
    std::vector<int> marked;
    if (!parse.Ok() || parse.rows.empty()) return marked;
    const std::optional<std::vector<std::string>> misfits = imaging::RowMisfits(ink, parse.rows);
    if (!misfits) return marked;
    for (size_t r = 0; r < parse.rows.size(); ++r) {
        bool unread = false;
        if (proposal && r < proposal->rows.size() && proposal->rows[r].unread)
            unread = parse.rows[r].text == kUnreadRow;
        if (!(*misfits)[r].empty() || unread) marked.push_back(parse.rows[r].line - 1);
    }
    return marked;
}

bool StartProposalWorker(ProposalPicture picture, LineReader read,
                         std::function<void(std::optional<Proposal>)> done) {
    ++g_proposalsInFlight;
    try {
        std::thread([picture = std::move(picture), read = std::move(read),
                     done = std::move(done)]() {
            done(ProposeText(picture, read));
            --g_proposalsInFlight;
        }).detach();
        return true;
    } catch (const std::system_error &) {
        --g_proposalsInFlight;
        return false;
    }
}

bool ProposalInFlight() {
    return g_proposalsInFlight.load() > 0;
}

}  // namespace qm::quillmark

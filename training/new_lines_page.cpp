#include "training/new_lines_page.h"

#include <algorithm>
#include <cstdint>

#include "base/text_convert.h"
#include "training/job_outcome.h"
#include "training/line_page.h"
#include "training/spliced_lines.h"

namespace qm::training {

std::optional<double> LabelledThreshold(const std::vector<trainer::KeptRow> &rows) {
    std::vector<double> shares;
    for (const trainer::KeptRow &row : rows) {
        const imaging::GreyPicture &grey = row.picture;
        const imaging::GreyPicture &cut = row.binarised;
        if (grey.bytes.empty() || cut.bytes.size() != grey.bytes.size()) continue;
        const int paper = EdgeBackground(grey);
        const int ink = *std::min_element(grey.bytes.begin(), grey.bytes.end());
        // The cut lies between the lightest grey it took for ink and the
        // darkest it left as paper.
        int lightestInk = -1;
        for (size_t i = 0; i < grey.bytes.size(); ++i)
            if (cut.bytes[i] == 0)
                lightestInk = std::max(lightestInk, static_cast<int>(grey.bytes[i]));
        if (lightestInk < 0 || paper <= ink) continue;
        int darkestPaper = paper;
        for (size_t i = 0; i < grey.bytes.size(); ++i)
            if (cut.bytes[i] != 0 && grey.bytes[i] > lightestInk)
                darkestPaper = std::min(darkestPaper, static_cast<int>(grey.bytes[i]));
        shares.push_back(((lightestInk + darkestPaper) / 2.0 - ink) / (paper - ink));
    }
    if (shares.empty()) return std::nullopt;
    std::nth_element(shares.begin(), shares.begin() + static_cast<ptrdiff_t>(shares.size() / 2),
                     shares.end());
    return shares[shares.size() / 2];
}

ReadBackPage NewLinesPage(const std::vector<trainer::KeptRow> &rows, int perFace) {
    ReadBackPage page;
    page.what = "New lines";
    const std::optional<double> share = LabelledThreshold(rows);
    std::vector<LinePicture> lines;
    uint32_t seed = 20270102u;
    // No line closes on a point: the page chooses the layout the trained file
    // reads with, and a segment face's lines ending on points read a little
    // worse with the layout its rows need, so the usual one, which reads none
    // of its rows, was kept.
    for (const RowPieces &face : CutKeptRows(rows))
        for (LinePicture &line : SplicedLines(face, perFace, seed++, 0.0)) {
            if (!share) {
                lines.push_back(Binarised(line));
                continue;
            }
            for (unsigned char &b : line.picture.bytes) b = b <= *share * 255 ? 0 : 255;
            lines.push_back(std::move(line));
        }
    std::vector<int32_t> tops;
    int32_t y = kLineMargin;
    for (const LinePicture &line : lines) {
        tops.push_back(y);
        const int32_t ink = line.inkBottom - line.inkTop + 1;
        y += ink + std::max(2, ink / 2);
        page.width = std::max(page.width, line.inkRight - line.inkLeft + 1 + 2 * kLineMargin);
    }
    if (lines.empty()) return page;
    page.height = y + kLineMargin;
    page.mask.assign(static_cast<size_t>(page.width) * static_cast<size_t>(page.height), 0);
    for (size_t k = 0; k < lines.size(); ++k) {
        const LinePicture &line = lines[k];
        MarkInk(line.picture, line.inkLeft, line.inkTop, line.inkRight, line.inkBottom, kLineMargin,
                tops[k], page);
        page.rows.push_back(base::Utf8ToAnsi(line.text));
    }
    return page;
}

}  // namespace qm::training

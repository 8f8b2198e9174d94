// The proposal of a screen's text as the labelling window makes it: per
// screen the rows found against the rows drawn, the share of the glyphs read
// right, and the time from the window's request to the text (the first call
// loads the models, as the window's first opening does). Run by
// propose_screens.sh on screens it renders; never part of the tests.
//
//     propose_bench MODEL_FOLDER SCREEN.png... (the rows drawn in SCREEN.txt beside)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "imaging/picture_model.h"
#include "imaging/row_text.h"
#include "imaging/threshold_types.h"
#include "quillmark/text_labelling.h"
#include "quillmark/text_proposal.h"

namespace {

using Clock = std::chrono::steady_clock;

std::string ReadFile(const std::string &path) {
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

std::vector<std::vector<std::string>> GlyphRows(const std::string &text) {
    std::vector<std::vector<std::string>> rows;
    for (const qm::imaging::RowText &row : qm::imaging::ParseRowText(text).rows) {
        rows.emplace_back();
        for (const qm::imaging::RowGlyph &g : row.glyphs) rows.back().push_back(g.label);
    }
    return rows;
}

size_t EditDistance(const std::vector<std::string> &a, const std::vector<std::string> &b) {
    std::vector<size_t> row(b.size() + 1);
    for (size_t j = 0; j <= b.size(); ++j) row[j] = j;
    for (size_t i = 1; i <= a.size(); ++i) {
        size_t diagonal = row[0];
        row[0] = i;
        for (size_t j = 1; j <= b.size(); ++j) {
            const size_t above = row[j];
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] != b[j - 1])});
            diagonal = above;
        }
    }
    return row[b.size()];
}

// Rows compared in order: a row too many or too few costs its glyphs.
double Accuracy(const std::string &proposed, const std::string &truth, size_t &glyphs) {
    const auto got = GlyphRows(proposed);
    const auto want = GlyphRows(truth);
    size_t errors = 0;
    glyphs = 0;
    for (size_t r = 0; r < std::max(got.size(), want.size()); ++r) {
        const std::vector<std::string> none;
        const auto &a = r < got.size() ? got[r] : none;
        const auto &b = r < want.size() ? want[r] : none;
        errors += EditDistance(a, b);
        glyphs += b.size();
    }
    return glyphs == 0 ? 0.0 : 1.0 - static_cast<double>(errors) / static_cast<double>(glyphs);
}

double Milliseconds(Clock::time_point from) {
    return std::chrono::duration<double, std::milli>(Clock::now() - from).count();
}

}  // namespace

int main(int argc, char **argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: propose_bench MODEL_FOLDER SCREEN.png...\n");
        return 2;
    }
    const qm::quillmark::LineReader reader = qm::quillmark::NeuralLineReader(argv[1]);
    std::printf("%-28s %5s %5s %7s %8s %9s %9s %7s\n", "screen", "rows", "found", "glyphs",
                "accuracy", "first ms", "again ms", "cut ms");
    for (int i = 2; i < argc; ++i) {
        const std::string path = argv[i];
        const cv::Mat bgr = cv::imread(path, cv::IMREAD_COLOR);
        if (bgr.empty()) {
            std::fprintf(stderr, "cannot read %s\n", path.c_str());
            return 1;
        }
        cv::Mat bgrx;
        cv::cvtColor(bgr, bgrx, cv::COLOR_BGR2BGRA);
        qm::imaging::PictureModel view;
        view.SetClientSize(bgrx.cols, bgrx.rows);
        view.SetImage(bgrx.data, bgrx.cols, bgrx.rows, static_cast<int>(bgrx.step));
        view.Binarize(150, 255, qm::imaging::ThreshTypeForIndex(qm::imaging::kDefaultThreshIndex));

        // From the request on the window's thread to the text it is offered.
        const auto propose = [&] {
            const auto picture = qm::quillmark::TakeProposalPicture(view, {});
            return picture ? qm::quillmark::ProposeText(*picture, reader) : std::nullopt;
        };
        Clock::time_point start = Clock::now();
        const std::optional<qm::quillmark::Proposal> proposal = propose();
        const double first = Milliseconds(start);
        std::vector<double> again;
        for (int k = 0; k < 3; ++k) {
            start = Clock::now();
            propose();
            again.push_back(Milliseconds(start));
        }
        std::sort(again.begin(), again.end());
        if (!proposal) {
            std::fprintf(stderr, "no models in %s\n", argv[1]);
            return 1;
        }
        // What the window does with the text it took: the cut it draws and the
        // rows it marks.
        start = Clock::now();
        qm::quillmark::TextLabelling labelling;
        labelling.Cut(view, {}, proposal->Text());
        const auto ink = qm::imaging::ViewInk(view, {});
        if (ink) qm::quillmark::RowsToCheck(*ink, proposal->Text(), proposal);
        const double cut = Milliseconds(start);
        const std::string truthPath = path.substr(0, path.size() - 4) + ".txt";
        const std::string truth = ReadFile(truthPath);
        size_t glyphs = 0;
        const double accuracy = Accuracy(proposal->Text(), truth, glyphs);
        const std::string name = path.substr(path.find_last_of('/') + 1);
        std::printf("%-28s %5zu %5zu %7zu %8.4f %9.0f %9.0f %7.0f\n", name.c_str(),
                    GlyphRows(truth).size(), proposal->rows.size(), glyphs, accuracy, first,
                    again[1], cut);
        std::ofstream(path.substr(0, path.size() - 4) + ".proposed") << proposal->Text();
    }
    return 0;
}

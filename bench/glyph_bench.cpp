// Glyph segmentation and glyph texts on a full-screen picture of text, beside
// OpenCV's connected components on the same mask and the cut guided by its text.
#include <benchmark/benchmark.h>

#include <opencv2/imgproc.hpp>

#include "imaging/glyph_segmentation.h"
#include "imaging/glyph_text.h"
#include "imaging/picture_model.h"
#include "imaging/text_cut.h"

using namespace qm::imaging;

namespace {

// The size of the picture, the view's client area and the mask alike. The mask has one unpadded
// byte per pixel, so kWidth is also its row stride.
constexpr int kWidth = 1920;
constexpr int kHeight = 1080;

// The text of the screen: 27 lines of 75 characters, about 2000 glyphs.
const std::vector<std::string> &TextLines() {
    // Built once on the first call and kept for the program's life, so the benchmarks share the
    // same text and the references handed out stay valid.
    static const std::vector<std::string> lines = [] {
        const std::string alphabet = "ABCDEFGHKLMNOPRSTUVWXYZabdeghkmnopqrstuvwxyz0123456789";
        std::vector<std::string> out;
        size_t next = 0;
        for (int line = 0; line < 27; ++line) {
            std::string text;
            // `next` runs on across lines: with 54 characters in the alphabet and 75 in a line,
            // the second line starts at index 75 % 54 = 21, the letter Y.
            for (int i = 0; i < 75; ++i) text += alphabet[next++ % alphabet.size()];
            out.push_back(text);
        }
        return out;
    }();
    return lines;
}

// White text on black.
const cv::Mat &TextPicture() {
    static const cv::Mat picture = [] {
        cv::Mat bgrx(kHeight, kWidth, CV_8UC4, cv::Scalar(0, 0, 0, 255));
        // Baselines lie 40 pixels apart from y = 30; the last, 30 + 40 * 26 = 1070, still falls
        // inside the 1080 rows.
        for (size_t line = 0; line < TextLines().size(); ++line)
            cv::putText(bgrx, TextLines()[line], cv::Point(8, 30 + 40 * static_cast<int>(line)),
                        cv::FONT_HERSHEY_PLAIN, 1.6, cv::Scalar(255, 255, 255, 255), 1, cv::LINE_8);
        return bgrx;
    }();
    return picture;
}

// Prepares a view up to the binarised state from which the cuts start. Benchmarks call it before
// their timed loop, so loading and binarising are not measured.
void LoadView(PictureModel &view) {
    const cv::Mat &picture = TextPicture();
    view.SetClientSize(kWidth, kHeight);
    view.SetImage(picture.data, picture.cols, picture.rows, static_cast<int>(picture.step));
    view.Binarize(127, 255, 0);
}

cv::Mat Mask() {
    PictureModel view;
    LoadView(view);
    ViewRect all;
    std::vector<unsigned char> mask = *view.ExtractMask(all);
    // The Mat constructor only wraps the vector's memory, which is freed on return; clone gives
    // the result pixels of its own.
    return cv::Mat(kHeight, kWidth, CV_8UC1, mask.data()).clone();
}

void SplitByProjectionWhole(benchmark::State &state) {
    PictureModel view;
    LoadView(view);
    // Each pass cuts the same view again, and DoNotOptimize keeps the compiler from dropping the
    // unused result.
    for (auto _ : state) benchmark::DoNotOptimize(SplitByProjection(view, 1, 1));
    state.counters["boxes"] = static_cast<double>(view.Boxes().size());
}

// The cut guided by the text on the same screen, from the binarised view to
// the boxes with their glyph texts, as SplitByProjectionWhole measures it.
void GuidedCutWhole(benchmark::State &state) {
    PictureModel view;
    LoadView(view);
    std::string text;
    for (const std::string &line : TextLines()) text += line + "\n";
    const qm::imaging::RowTextParse rows = qm::imaging::ParseRowText(text);
    // Declared outside the loop so the last result can be checked and counted afterwards;
    // releasing the previous one falls inside the measured time.
    qm::imaging::TextCut cut;
    for (auto _ : state) {
        cut = qm::imaging::CutViewByText(view, ViewRect{}, rows.rows);
        benchmark::DoNotOptimize(cut.rows.data());
    }
    if (!cut.Ok()) state.SkipWithError(cut.error.c_str());
    state.counters["boxes"] = static_cast<double>(cut.Boxes().size());
}

// Measures the extents alone on a bare mask, with the same two arguments of 1 as
// SplitByProjectionWhole, so the two times can be set side by side.
void ProjectionExtentsOnly(benchmark::State &state) {
    const cv::Mat mask = Mask();
    size_t count = 0;
    for (auto _ : state) {
        const std::vector<GlyphExtent> extents =
            ProjectionExtents(mask.data, kWidth, kHeight, 1, 1);
        count = extents.size();
        benchmark::DoNotOptimize(extents.data());
    }
    state.counters["extents"] = static_cast<double>(count);
}

void SplitByRegionsWhole(benchmark::State &state) {
    PictureModel view;
    LoadView(view);
    for (auto _ : state) benchmark::DoNotOptimize(SplitByRegions(view));
    state.counters["boxes"] = static_cast<double>(view.Boxes().size());
}

void ConnectedComponentsWithStats(benchmark::State &state) {
    const cv::Mat mask = Mask();
    // Kept outside the loop so that OpenCV can reuse their memory from one pass to the next.
    cv::Mat labels, stats, centroids;
    int count = 0;
    for (auto _ : state) {
        count = cv::connectedComponentsWithStats(mask, labels, stats, centroids, 8, CV_32S);
        benchmark::DoNotOptimize(stats.data);
    }
    // Label 0 is the background and is counted too, so it is taken off.
    state.counters["components"] = count - 1;
}

std::vector<GlyphExtent> Extents(const cv::Mat &mask) {
    return ProjectionExtents(mask.data, kWidth, kHeight, 1, 1);
}

void MakeGlyphTexts(benchmark::State &state) {
    const cv::Mat mask = Mask();
    const std::vector<GlyphExtent> extents = Extents(mask);
    for (auto _ : state)
        for (const GlyphExtent &e : extents)
            benchmark::DoNotOptimize(
                MakeGlyphText(mask.data, kWidth, e.left, e.top, e.right, e.bottom));
    // One iteration handles all the extents, so 100 iterations over 2000 extents count as 200000
    // items and the rate is per glyph.
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(extents.size()));
}

void DecodeGlyphTexts(benchmark::State &state) {
    const cv::Mat mask = Mask();
    std::vector<std::string> texts;
    // The texts are made before the timed loop, so only decoding is measured.
    for (const GlyphExtent &e : Extents(mask))
        texts.push_back(MakeGlyphText(mask.data, kWidth, e.left, e.top, e.right, e.bottom));
    for (auto _ : state)
        for (const std::string &text : texts) benchmark::DoNotOptimize(DecodeGlyphText(text));
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(texts.size()));
}

}  // namespace

// Process CPU time, since OpenCV spreads the connected components over threads.
BENCHMARK(SplitByProjectionWhole)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK(GuidedCutWhole)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK(ProjectionExtentsOnly)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK(SplitByRegionsWhole)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK(ConnectedComponentsWithStats)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK(MakeGlyphTexts)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK(DecodeGlyphTexts)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

/*
 * Parses each language file, finds the float weight matrices of its network and checks them
 * against the first file's before any averaging starts. The averages then overwrite the weights
 * inside the first parsed file, which is serialised as the result. Everything else, update arrays
 * included, therefore comes from the first file, and `out` is assigned only on success.
 */
#include "training/lstm_weight_average.h"

#include <algorithm>
#include <cstddef>

#include "training/byte_stream.h"
#include "training/lstm_float_model.h"
#include "training/traineddata_file.h"

namespace qm::training {

namespace {

// Offsets must agree as well as counts, since one span is used to read the same bytes in every
// network.
bool SameShape(const std::vector<WeightSpan> &a, const std::vector<WeightSpan> &b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].offset != b[i].offset || a[i].count != b[i].count) return false;
    return true;
}

}  // namespace

bool AverageLstmWeights(const std::vector<std::vector<uint8_t>> &files, std::vector<uint8_t> &out,
                        std::string &error) {
    error.clear();
    if (files.empty()) {
        error = "no networks";
        return false;
    }
    std::vector<TraineddataFile> parts(files.size());
    std::vector<WeightSpan> spans;
    for (size_t f = 0; f < files.size(); ++f) {
        const std::string which = "file " + std::to_string(f + 1) + ": ";
        if (!ParseTraineddata(files[f], parts[f])) {
            error = which + "not a language file";
            return false;
        }
        if (static_cast<size_t>(kTessdataLstm) >= parts[f].present.size() ||
            !parts[f].present[kTessdataLstm]) {
            error = which + "no LSTM network";
            return false;
        }
        std::vector<WeightSpan> own;
        if (!FloatWeightSpans(parts[f].components[kTessdataLstm], own, error)) {
            error = which + error;
            return false;
        }
        // The first network sets the shape; equal component sizes are required too, because the
        // spans cover only the weights.
        if (f == 0)
            spans = std::move(own);
        else if (!SameShape(spans, own) || parts[f].components[kTessdataLstm].size() !=
                                               parts[0].components[kTessdataLstm].size()) {
            error = which + "a network of another shape";
            return false;
        }
    }
    std::vector<uint8_t> &network = parts[0].components[kTessdataLstm];
    for (const WeightSpan &span : spans) {
        // One reader per file, all starting at this matrix, so they advance in step: weights 1, 2
        // and 6 at one position give 3.
        std::vector<ByteReader> readers;
        for (const TraineddataFile &file : parts)
            readers.emplace_back(file.components[kTessdataLstm], span.offset);
        ByteWriter mean;
        for (size_t i = 0; i < span.count; ++i) {
            double sum = 0;
            for (ByteReader &reader : readers) sum += reader.Double();
            mean.Double(sum / static_cast<double>(parts.size()));
        }
        // The mean has as many doubles as the span, so it replaces the weights in place and later
        // offsets stay valid.
        std::copy(mean.bytes().begin(), mean.bytes().end(),
                  network.begin() + static_cast<std::ptrdiff_t>(span.offset));
    }
    out = SerializeTraineddata(parts[0]);
    return true;
}

}  // namespace qm::training

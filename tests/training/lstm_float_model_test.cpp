// The integer-to-float LSTM model conversion and the averaging of trained
// networks, on hand-built networks and on the installed eng model.
#include "training/lstm_float_model.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

#include "lexicore.h"
#include "tests/support/glyph_render.h"
#include "training/byte_stream.h"
#include "training/lstm_weight_average.h"
#include "training/traineddata_file.h"

using namespace qm::training;

namespace {

// Writes the head that integer and float layers share, so the order and width of these fields must
// fit what the converter reads. A `training` of 1 only sets the byte here; the layer writers add
// the arrays that go with it.
void Header(ByteWriter &w, const std::string &type, int8_t training, int32_t ni, int32_t no) {
    w.Int8(0);
    w.Text(type);
    w.Int8(training);
    w.Int8(0);   // needs backprop
    w.Int32(0);  // network flags
    w.Int32(ni);
    w.Int32(no);
    w.Int32(0);  // weight count
    w.Text(type + " layer");
}

// An int8 matrix: rows x cols weights with one scale per row.
void IntMatrix(ByteWriter &w, uint32_t rows, uint32_t cols, const std::vector<int8_t> &weights,
               const std::vector<double> &scales) {
    w.UInt8(1 | 128);
    w.UInt32(rows);
    w.UInt32(cols);
    // One int8 stands between the sizes and the weights, where DoubleArray has an eight-byte
    // double, so the float form is more than the weights widened.
    w.Int8(0);
    for (int8_t v : weights) w.Int8(v);
    w.UInt32(static_cast<uint32_t>(scales.size()));
    for (double s : scales) w.Double(s);
}

// A float array as it follows a matrix's mode byte.
void DoubleArray(ByteWriter &w, uint32_t rows, uint32_t cols, const std::vector<double> &values) {
    w.UInt32(rows);
    w.UInt32(cols);
    w.Double(0.0);
    for (double v : values) w.Double(v);
}

// The float matrix the conversion should give for an int8 one: marked for
// Adam, which lstmtraining uses only on a matrix so marked.
void FloatMatrix(ByteWriter &w, uint32_t rows, uint32_t cols, const std::vector<double> &values) {
    w.UInt8(128 | 4);
    DoubleArray(w, rows, cols, values);
}

// `flags` is the last field the conversion has to understand. The four bytes after it only have to
// come through unchanged, and the truncation test counts on there being four.
void Tail(ByteWriter &w, int32_t flags) {
    w.Text("[1,1,0,1O2c1]");
    w.Int32(flags);
    w.Raw(reinterpret_cast<const uint8_t *>("rest"), 4);
}

// Series(Input, body) with the body written by `layer`, integer or float.
std::vector<uint8_t> Network(const std::function<void(ByteWriter &, bool)> &layer, bool integer) {
    // Input and expected output come from one description: two calls that differ only in `integer`
    // give the network to convert and the bytes it should become.
    ByteWriter w;
    Header(w, "Series", 0, 1, 2);
    w.UInt32(2);
    Header(w, "Input", 0, 1, 1);
    for (int32_t v : {1, 36, 0, 1, 0}) w.Int32(v);
    layer(w, integer);
    // 65 for the integer network and 64 for the float one: the conversion must clear bit 1 and
    // leave 64 set.
    Tail(w, integer ? 1 | 64 : 64);
    return w.bytes();
}

// The scale belongs to the row: 10 and -20 times 0.5 give 5 and -10, 127 and 0 times 0.25 give
// 31.75 and 0. As the two scales differ, using the wrong one for a row shows.
void SoftmaxLayer(ByteWriter &w, bool integer, int8_t training) {
    Header(w, "Softmax", training, 1, 2);
    if (integer) {
        IntMatrix(w, 2, 2, {10, -20, 127, 0}, {0.5, 0.25});
    } else {
        FloatMatrix(w, 2, 2, {5.0, -10.0, 31.75, 0.0});
        // The integer form has no such arrays, so the conversion has to add them, zeroed and as
        // large as the matrix.
        if (training == 1) {
            DoubleArray(w, 2, 2, {0, 0, 0, 0});  // updates
            DoubleArray(w, 2, 2, {0, 0, 0, 0});  // Adam's squared gradients
        }
    }
}

// An LSTM of 2 inputs and 1 state: CI, GI, GF1, GO and, two-dimensional, GFS.
void LstmLayer(ByteWriter &w, bool integer, bool twoDimensional) {
    Header(w, "LSTM", 0, 2, 1);
    // The heads of the two forms are alike, so this number, 3 or 4, is all that tells a reader
    // before the matrices whether a fifth one follows.
    w.Int32(twoDimensional ? 2 + 2 : 2 + 1);
    for (int gate = 0; gate < (twoDimensional ? 5 : 4); ++gate) {
        // Weights differ from gate to gate, so a skipped or swapped matrix is noticed: the third
        // gate's 3, 0, -3 at scale 2 become 6, 0, -6.
        const auto v = static_cast<int8_t>(gate + 1);
        if (integer)
            IntMatrix(w, 1, 3, {v, 0, static_cast<int8_t>(-v)}, {2.0});
        else
            FloatMatrix(w, 1, 3, {2.0 * v, 0.0, -2.0 * v});
    }
}

}  // namespace

TEST(ConvertLstmToFloat, TurnsEveryInt8MatrixIntoScaledDoublesForAdamAndClearsTheIntFlag) {
    struct Case {
        const char *name;
        std::function<void(ByteWriter &, bool)> layer;
    };
    const Case cases[] = {
        {"softmax", [](ByteWriter &w, bool i) { SoftmaxLayer(w, i, 0); }},
        {"softmax in training state gets update and Adam arrays",
         [](ByteWriter &w, bool i) { SoftmaxLayer(w, i, 1); }},
        {"one-dimensional lstm", [](ByteWriter &w, bool i) { LstmLayer(w, i, false); }},
        {"two-dimensional lstm", [](ByteWriter &w, bool i) { LstmLayer(w, i, true); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> out;
        std::string error;
        ASSERT_EQ(ConvertLstmToFloat(Network(c.layer, true), out, error),
                  LstmConvertStatus::kConverted)
            << error;
        // Comparing all the bytes also covers heads, sizes and tail, not only the weights.
        EXPECT_EQ(out, Network(c.layer, false));
        std::vector<uint8_t> again;
        // A float network is no error: it is reported as such and still handed over unchanged in
        // the output.
        EXPECT_EQ(ConvertLstmToFloat(out, again, error), LstmConvertStatus::kAlreadyFloat);
        EXPECT_EQ(again, out);
    }
}

TEST(ConvertLstmToFloat, RefusesEveryTruncationAndUnknownLayers) {
    const std::vector<uint8_t> whole =
        Network([](ByteWriter &w, bool i) { LstmLayer(w, i, true); }, true);
    const size_t tailBytes = 4;  // what follows the flags is copied as it is
    // The longest cut is five bytes short and takes the last byte of the flags, so an end inside
    // the flags must be noticed as well as one inside a matrix.
    for (size_t size = 0; size + tailBytes < whole.size(); ++size) {
        std::vector<uint8_t> out;
        std::string error;
        EXPECT_EQ(ConvertLstmToFloat({whole.begin(), whole.begin() + static_cast<long>(size)}, out,
                                     error),
                  LstmConvertStatus::kBadModel)
            << "cut at " << size;
    }
    ByteWriter unknown;
    Header(unknown, "TensorFlow", 0, 1, 1);
    Tail(unknown, 1);
    std::vector<uint8_t> out;
    std::string error;
    EXPECT_EQ(ConvertLstmToFloat(unknown.bytes(), out, error), LstmConvertStatus::kBadModel);
    EXPECT_NE(error.find("TensorFlow"), std::string::npos);
}

TEST(ConvertTraineddataToFloat, KeepsOtherComponentsAndReadsAsTheIntegerModel) {
    std::vector<uint8_t> original;
    ASSERT_TRUE(ReadBinaryFile(std::string(TESSDATA_SOURCE) + "/eng.traineddata", original));
    std::vector<uint8_t> converted;
    std::string error;
    ASSERT_EQ(ConvertTraineddataToFloat(original, converted, error), LstmConvertStatus::kConverted)
        << error;
    TraineddataFile before, after;
    ASSERT_TRUE(ParseTraineddata(original, before));
    ASSERT_TRUE(ParseTraineddata(converted, after));
    ASSERT_EQ(before.present, after.present);
    for (size_t i = 0; i < before.components.size(); ++i)
        if (i != kTessdataLstm) {
            EXPECT_EQ(before.components[i], after.components[i]) << i;
        }
    std::vector<uint8_t> twice;
    EXPECT_EQ(ConvertTraineddataToFloat(converted, twice, error), LstmConvertStatus::kAlreadyFloat);

    const std::string folder = testing::TempDir() + "float_model_" + std::to_string(getpid());
    std::filesystem::create_directory(folder);
    ASSERT_TRUE(WriteBinaryFile(folder + "/engf.traineddata", converted));
    const auto read = [](const char *dataFolder, const char *language) {
        LcOcr *ocr = createOcr(dataFolder, language, 7, 1);
        const cv::Mat mask = RenderLine("Quick brown fox 1234", TwoFonts()[0]);
        char *text =
            ocr != nullptr ? getTextExTest(ocr, mask.data, 0, 0, mask.cols, mask.rows) : nullptr;
        std::string result = text != nullptr ? text : "(nothing)";
        ocFree(&text);
        releaseOcr(ocr);
        return result;
    };
    // The readings are compared with each other, not with the rendered words: what counts is that
    // the conversion changes nothing in how the engine reads.
    EXPECT_EQ(read(folder.c_str(), "engf"), read(TESSDATA_SOURCE, "eng"));
    std::filesystem::remove_all(folder);
}

namespace {

// A language file holding a float network: a softmax with these weights
// (in training state with update arrays) and an LSTM beside it, plus a
// character set component.
std::vector<uint8_t> TrainedFile(const std::vector<double> &softmax, double lstmScale,
                                 int8_t training = 1) {
    // The second argument goes unused, since only float networks are built here. This Series nests
    // inside the one Network writes, so the averaging has to go down two levels to reach the
    // weights.
    const auto layers = [&](ByteWriter &w, bool) {
        Header(w, "Series", 0, 1, 2);
        w.UInt32(2);
        Header(w, "Softmax", training, 1, 2);
        FloatMatrix(w, 2, 2, softmax);
        if (training == 1) {
            // Update arrays the mean must keep as the first file has them.
            const double u = lstmScale * lstmScale;
            // `u` is 4, 16 and 0 for the three files averaged below. Their mean would be 20 / 3,
            // so keeping the first file's 4 can be told apart from averaging.
            DoubleArray(w, 2, 2, {u, u, u, u});
            DoubleArray(w, 2, 2, {-u, u, -u, u});
        }
        Header(w, "LSTM", 0, 2, 1);
        w.Int32(2 + 1);
        for (int gate = 0; gate < 4; ++gate)
            FloatMatrix(w, 1, 3, {lstmScale * gate, 1.0, -lstmScale});
    };
    TraineddataFile file;
    file.present.assign(kTessdataLstmRecoder + 1, false);
    file.components.resize(file.present.size());
    file.present[kTessdataLstm] = file.present[kTessdataLstmUnicharset] = true;
    file.components[kTessdataLstm] = Network(layers, false);
    file.components[kTessdataLstmUnicharset] = {'3', '\n'};
    return SerializeTraineddata(file);
}

}  // namespace

// The mean of each weight, nothing else touched (update arrays, other
// components); networks that cannot be averaged are refused with a reason.
TEST(AverageLstmWeights, TakesTheMeanOfEveryWeightOnly) {
    const std::vector<uint8_t> a = TrainedFile({5.0, -10.0, 31.75, 0.0}, 2.0);
    const std::vector<uint8_t> b = TrainedFile({1.0, 2.0, 3.0, -4.0}, 4.0);
    const std::vector<uint8_t> c = TrainedFile({0.0, 2.0, -0.25, 1.0}, 0.0);
    std::vector<uint8_t> out;
    std::string error;
    ASSERT_TRUE(AverageLstmWeights({a, b, c}, out, error)) << error;
    // The first weight is (5 + 1 + 0) / 3 = 2, the third (31.75 + 3 - 0.25) / 3 = 11.5. The LSTM
    // scales 2, 4 and 0 also average to 2, the first file's own, so one expected file can hold
    // both the averaged LSTM weights and the first file's update arrays.
    EXPECT_EQ(out, TrainedFile({2.0, -2.0, 11.5, -1.0}, 2.0));
    ASSERT_TRUE(AverageLstmWeights({a}, out, error)) << error;
    EXPECT_EQ(out, a);

    // A well-formed language file, so that it is refused for its integer network and not as
    // unreadable.
    const std::vector<uint8_t> integer = [] {
        TraineddataFile file;
        file.present.assign(kTessdataLstm + 1, false);
        file.components.resize(file.present.size());
        file.present[kTessdataLstm] = true;
        file.components[kTessdataLstm] =
            Network([](ByteWriter &w, bool i) { SoftmaxLayer(w, i, 0); }, true);
        return SerializeTraineddata(file);
    }();
    // The messages number the files from 1. In the last case the weight matrices have the same
    // sizes; the second file differs by its training state, which leaves out the two update
    // arrays.
    const struct {
        const char *name;
        std::vector<std::vector<uint8_t>> files;
        const char *error;
    } refused[] = {
        {"none", {}, "no networks"},
        {"not a language file", {a, {'x', 'y'}}, "file 2: not a language file"},
        {"integer", {integer}, "file 1: an integer network"},
        {"another shape",
         {a, TrainedFile({1.0, 2.0, 3.0, 4.0}, 1.0, 0)},
         "file 2: a network of another shape"},
    };
    for (const auto &r : refused) {
        SCOPED_TRACE(r.name);
        // The successful calls above left bytes here; once cleared, it shows that a refusal hands
        // over no partial result.
        out.clear();
        EXPECT_FALSE(AverageLstmWeights(r.files, out, error));
        EXPECT_EQ(error, r.error);
        EXPECT_TRUE(out.empty());
    }
}

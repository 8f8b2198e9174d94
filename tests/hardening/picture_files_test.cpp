// Picture files as users meet them: empty, 1 x 1, truncated, corrupt, lying
// about their size, and enormous. Each either loads and goes through the whole
// view (binarise, both splits) or is refused; none ends the program.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>
#include <string>
#include <vector>

#include "imaging/glyph_segmentation.h"
#include "imaging/picture_file.h"
#include "imaging/picture_model.h"
#include "tests/support/temp_folder.h"

using namespace qm::imaging;

namespace {

// Encodes in memory, with the extension, dot included, choosing the format. A std::string is
// returned so that the cases can cut and patch the bytes with substr and replace.
std::string Encode(const cv::Mat &picture, const std::string &extension) {
    std::vector<uchar> bytes;
    cv::imencode(extension, picture, bytes);
    return std::string(bytes.begin(), bytes.end());
}

// White with black bars 2 pixels wide, one every 4 columns, and a white edge: a width of 8 gives
// bars at columns 1-2 and 5-6. A 1 x 1 picture gets no bar, so the negative height - 2 is never
// used. Any width above 3 needs a height above 2.
cv::Mat Text(int width, int height) {
    cv::Mat picture(height, width, CV_8UC3, cv::Scalar(255, 255, 255));
    for (int x = 1; x + 2 < width; x += 4)
        picture(cv::Rect(x, 1, 2, height - 2)).setTo(cv::Scalar(0, 0, 0));
    return picture;
}

// The CRC-32 that PNG chunks carry, computed bit by bit. The subtraction makes a mask of all ones
// when the low bit is set and zero otherwise, which applies the polynomial without a branch.
uint32_t Crc32(const std::string &bytes) {
    uint32_t crc = 0xFFFFFFFFu;
    for (unsigned char b : bytes) {
        crc ^= b;
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// PNG stores its numbers with the high byte first: 1000000 is 0x000F4240 and becomes 00 0F 42 40.
std::string BigEndian(uint32_t value) {
    return {static_cast<char>(value >> 24), static_cast<char>(value >> 16),
            static_cast<char>(value >> 8), static_cast<char>(value)};
}

// A valid PNG of a small picture whose header claims width x height.
std::string PngClaiming(uint32_t width, uint32_t height) {
    std::string png = Encode(Text(8, 8), ".png");
    // The header chunk's type starts at byte 12, after the 8-byte signature and a 4-byte length.
    // Type, width, height and the 5 format bytes kept from offset 24 make 17 bytes, so the length
    // field stays right.
    const std::string ihdr = "IHDR" + BigEndian(width) + BigEndian(height) + png.substr(24, 5);
    png.replace(12, 17, ihdr);
    // The checksum covers the type and data but not the length. It must be renewed, or a reader
    // could refuse the file for a bad checksum before it considers the size.
    png.replace(29, 4, BigEndian(Crc32(ihdr)));
    return png;
}

// A BMP whose header claims width x height over a few bytes of pixels.
std::string BmpClaiming(int32_t width, int32_t height) {
    std::string bmp = Encode(Text(8, 8), ".bmp");
    // Width sits at byte 18 and height at byte 22, both little-endian, so copying the integers
    // directly relies on a little-endian machine.
    std::memcpy(&bmp[18], &width, 4);
    std::memcpy(&bmp[22], &height, 4);
    return bmp;
}

// The extension only names the file on disk and need not match the bytes, as in the BMP named png.
struct PictureCase {
    std::string name;
    std::string extension;
    std::string bytes;
};

std::vector<PictureCase> Cases() {
    std::vector<PictureCase> cases;
    const std::string png = Encode(Text(64, 24), ".png");
    const std::string bmp = Encode(Text(64, 24), ".bmp");
    cases.push_back({"empty png", ".png", ""});
    cases.push_back({"empty bmp", ".bmp", ""});
    cases.push_back({"1 x 1 png", ".png", Encode(Text(1, 1), ".png")});
    cases.push_back({"1 x 1 bmp", ".bmp", Encode(Text(1, 1), ".bmp")});
    cases.push_back(
        {"1 x 1 grey png", ".png", Encode(cv::Mat(1, 1, CV_8UC1, cv::Scalar(0)), ".png")});
    cases.push_back({"16-bit png with alpha", ".png",
                     Encode(cv::Mat(5, 7, CV_16UC4, cv::Scalar(65535, 0, 0, 1000)), ".png")});
    // The cuts fall inside the signature, right after it, before the width, after the whole header
    // chunk (8 + 25 = 33), in mid-file, before the 12-byte end chunk, and one byte short.
    for (size_t cut : {1ul, 8ul, 16ul, 33ul, png.size() / 2, png.size() - 12, png.size() - 1})
        cases.push_back({"png cut at " + std::to_string(cut), ".png", png.substr(0, cut)});
    // 14 ends the file header and 54 ends the info header of 40 bytes that follows it, so that cut
    // leaves no pixels.
    for (size_t cut : {2ul, 14ul, 30ul, 54ul, bmp.size() / 2, bmp.size() - 1})
        cases.push_back({"bmp cut at " + std::to_string(cut), ".bmp", bmp.substr(0, cut)});
    std::string flipped = png;
    // Starts at 41, past the header chunk (33) and the next chunk's length and type (8), and
    // spares the 12-byte end chunk. The structure up to there stays readable while the data is
    // damaged.
    for (size_t i = 41; i < flipped.size() - 12; i += 3)
        flipped[i] = static_cast<char>(~flipped[i]);
    cases.push_back({"png with corrupt pixel data", ".png", flipped});
    cases.push_back({"png signature then noise", ".png", png.substr(0, 8) + std::string(500, 'z')});
    cases.push_back({"bmp named png", ".png", bmp});
    cases.push_back({"png claiming 1000000 x 1000000", ".png", PngClaiming(1000000, 1000000)});
    cases.push_back({"png claiming 20000 x 20000", ".png", PngClaiming(20000, 20000)});
    cases.push_back({"png claiming 0 x 0", ".png", PngClaiming(0, 0)});
    cases.push_back({"png claiming 2^31 x 1", ".png", PngClaiming(0x80000000u, 1)});
    cases.push_back({"bmp claiming 50000 x 50000", ".bmp", BmpClaiming(50000, 50000)});
    cases.push_back({"bmp claiming -8 x -8", ".bmp", BmpClaiming(-8, -8)});
    // A negative BMP height means rows stored from the top down, and INT32_MIN has no positive
    // counterpart in 32 bits, so plain negation would overflow.
    cases.push_back({"bmp claiming INT_MIN height", ".bmp", BmpClaiming(8, INT32_MIN)});
    cases.push_back({"bmp claiming 0 x 8", ".bmp", BmpClaiming(0, 8)});
    cases.push_back({"enormous real png 6000 x 6000", ".png", Encode(Text(6000, 6000), ".png")});
    return cases;
}

TEST(PictureFiles, LoadOrRefuseNeverBreakTheView) {
    TempFolder folder;
    for (const PictureCase &c : Cases()) {
        SCOPED_TRACE(c.name);
        // Cases with the same extension share one path, each overwriting the last.
        const std::string path = folder.File("picture" + c.extension);
        WriteFileBytes(path, c.bytes);
        PicturePixels pixels;
        // Refusal is an accepted outcome for every case; the checks below bind only pictures that
        // load.
        if (!LoadPictureFile(path, pixels)) continue;
        ASSERT_GT(pixels.width, 0);
        ASSERT_GT(pixels.height, 0);
        // The sides are widened before multiplying so that a large picture cannot overflow int.
        // The 6000 x 6000 one needs 144,000,000 bytes.
        ASSERT_EQ(pixels.bgrx.size(),
                  static_cast<size_t>(pixels.width) * static_cast<size_t>(pixels.height) * 4);
        PictureModel view;
        view.SetClientSize(640, 480);
        ASSERT_TRUE(
            view.SetImage(pixels.bgrx.data(), pixels.width, pixels.height, pixels.Stride()));
        EXPECT_TRUE(view.Binarize(150, 255, 1));
        EXPECT_EQ(SplitByProjection(view, 1, 1), 0);
        EXPECT_EQ(SplitByRegions(view), 0);
        for (const GlyphBox &box : view.Boxes()) {
            // A box may start one pixel left of the view, hence -1; its right and bottom edges
            // must stay within the 640 x 480 client area.
            EXPECT_GE(box.x, -1);
            EXPECT_LE(box.x + box.width, 640);
            EXPECT_LE(box.y + box.height, 480);
        }
    }
    // The two plain ones load.
    PicturePixels pixels;
    // The loop would pass even if every picture were refused, so this one must load, while a
    // missing path and a folder must not.
    WriteFileBytes(folder.File("one.png"), Encode(Text(1, 1), ".png"));
    EXPECT_TRUE(LoadPictureFile(folder.File("one.png"), pixels));
    EXPECT_FALSE(LoadPictureFile(folder.File("missing.png"), pixels));
    EXPECT_FALSE(LoadPictureFile(folder.Path(), pixels));
}

}  // namespace

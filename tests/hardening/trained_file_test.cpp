// A trained file that is empty, cut short, noise or another file under the
// right name, as the recognition test may meet at the destination: the engine
// refuses it (no recogniser) or recognises with it; it never ends the program.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lexicore.h"
#include "tests/support/temp_folder.h"

namespace {

const std::string kTessdata = QM_TEST_TESSDATA;

TEST(TrainedFile, BrokenFilesAreRefusedOrHarmless) {
    const std::string good = ReadFileBytes(kTessdata + "/eng.traineddata");
    ASSERT_FALSE(good.empty());
    std::string noise(100000, '\0');
    for (size_t i = 0; i < noise.size(); ++i) noise[i] = static_cast<char>((i * 2654435761u) >> 13);
    std::string flipped = good;
    for (size_t i = 200; i < flipped.size(); i += 997) flipped[i] = static_cast<char>(~flipped[i]);
    const std::vector<std::pair<std::string, std::string>> files = {
        {"empty", ""},
        {"one byte", "x"},
        {"header only", good.substr(0, 8)},
        {"table of contents only", good.substr(0, 200)},
        {"cut at a tenth", good.substr(0, good.size() / 10)},
        {"cut at half", good.substr(0, good.size() / 2)},
        {"last byte missing", good.substr(0, good.size() - 1)},
        {"noise", noise},
        {"scattered flipped bytes", flipped},
        {"a picture", std::string("\x89PNG\r\n\x1a\n", 8) + std::string(5000, '\0')},
    };
    TempFolder folder;
    std::vector<unsigned char> mask(60 * 20, 0);
    for (int y = 4; y < 16; ++y)
        for (int x = 10; x < 14; ++x) mask[static_cast<size_t>(y) * 60 + x] = 0xFF;
    int refused = 0;
    for (const auto &[name, bytes] : files) {
        SCOPED_TRACE(name);
        WriteFileBytes(folder.File("mine.traineddata"), bytes);
        for (int oem : {0, 3}) {
            LcOcr *ocr = createOcr(folder.Path().c_str(), "mine", 6, oem);
            if (ocr == nullptr) {
                ++refused;
                continue;
            }
            char *text = getTextWithPosTest(ocr, mask.data(), 3, 0, 0, 60, 20);
            ocFree(&text);
            releaseOcr(ocr);
        }
    }
    std::printf("broken trained files: %zu files x 2 engine modes, %d refused\n", files.size(),
                refused);
}

}  // namespace

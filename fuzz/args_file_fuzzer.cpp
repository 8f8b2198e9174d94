// The reader of the tester's parameter file on any bytes: only 40 bytes are
// taken, every position lands inside its slider, and what is taken is written
// back as a file that reads the same. Mirrors and run values follow from it.
#include <cstdint>
#include <vector>

#include "fuzz/fuzz_input.h"
#include "vantor/ocr_args.h"

using namespace qm::vantor;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const std::vector<uint8_t> bytes(data, data + size);
    ArgsPositions read;
    const bool taken = DecodeArgsFile(bytes, read);
    FUZZ_CHECK(taken == (size == kArgsFileSize));
    for (int position : {read.maxSideLen, read.padding, read.boxScore, read.boxThresh})
        FUZZ_CHECK(position >= 0 && position <= kPercentSliderMax);
    FUZZ_CHECK(read.clipRatio >= 0 && read.clipRatio <= kClipRatioSliderMax);

    const auto written = EncodeArgsFile(read);
    ArgsPositions again;
    FUZZ_CHECK(DecodeArgsFile(std::vector<uint8_t>(written.begin(), written.end()), again));
    FUZZ_CHECK(again.maxSideLen == read.maxSideLen && again.padding == read.padding &&
               again.boxScore == read.boxScore && again.boxThresh == read.boxThresh &&
               again.clipRatio == read.clipRatio && again.angleVote == read.angleVote &&
               again.directionDetect == read.directionDetect);

    // Any client size the dialog may have, from the bytes after the file.
    const int clientWidth = size > 41 ? data[40] * 16 : 600;
    const int clientHeight = size > 41 ? data[41] * 16 : 480;
    const auto mirrors = MirrorTexts(read, clientWidth, clientHeight);
    OcrArgs args;
    CollectArgs(args, read, mirrors[0]);
    FUZZ_CHECK(args.maxsidelen >= 0 && args.padding == read.padding);
    FUZZ_CHECK(args.boxscore >= 0.0f && args.boxscore <= 1.0f);
    FUZZ_CHECK(args.clipratio >= 0.0f && args.clipratio <= 3.0f);
    return 0;
}

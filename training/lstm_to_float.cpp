// lstm_to_float: writes a trainable (float) copy of a Tesseract language file
// whose LSTM network is an integer ("fast") one.
//   lstm_to_float SOURCE.traineddata TARGET.traineddata
// A target that is a real file already converted from an older or equal
// source by this converter or an older one is left alone, so a repeated
// set-up costs nothing and a changed converter converts again. The target is
// replaced through a new file, so a link standing in its place is replaced,
// never written through.
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "training/lstm_float_model.h"
#include "training/traineddata_file.h"

namespace fs = std::filesystem;

namespace {

bool UpToDate(const fs::path &source, const fs::path &target, const fs::path &converter) {
    std::error_code ec;
    if (!fs::is_regular_file(fs::symlink_status(target, ec))) return false;
    const auto targetTime = fs::last_write_time(target, ec);
    if (ec) return false;
    const auto sourceTime = fs::last_write_time(source, ec);
    if (ec || targetTime < sourceTime) return false;
    // Started through the search path, the converter's own time is unknown.
    const auto converterTime = fs::last_write_time(converter, ec);
    return ec || converterTime <= targetTime;
}

}  // namespace

int main(int argc, char **argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s SOURCE.traineddata TARGET.traineddata\n", argv[0]);
        return 2;
    }
    const fs::path source = argv[1];
    const fs::path target = argv[2];
    if (UpToDate(source, target, argv[0])) return 0;

    std::vector<uint8_t> in;
    if (!qm::training::ReadBinaryFile(source.string(), in)) {
        std::fprintf(stderr, "%s: cannot read %s\n", argv[0], argv[1]);
        return 1;
    }
    std::vector<uint8_t> out;
    std::string error;
    const qm::training::LstmConvertStatus status =
        qm::training::ConvertTraineddataToFloat(in, out, error);
    if (status == qm::training::LstmConvertStatus::kBadModel) {
        std::fprintf(stderr, "%s: %s: %s\n", argv[0], argv[1], error.c_str());
        return 1;
    }
    const fs::path temporary = target.string() + ".new";
    std::error_code ec;
    if (target.has_parent_path()) fs::create_directories(target.parent_path(), ec);
    if (!qm::training::WriteBinaryFile(temporary.string(), out) ||
        (fs::rename(temporary, target, ec), ec)) {
        fs::remove(temporary, ec);
        std::fprintf(stderr, "%s: cannot write %s\n", argv[0], argv[2]);
        return 1;
    }
    std::printf(
        "%s: %s -> %s (%s)\n", argv[0], argv[1], argv[2],
        status == qm::training::LstmConvertStatus::kConverted ? "float network" : "already float");
    return 0;
}

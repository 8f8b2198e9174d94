/*
 * Splits a trained file held in memory into its numbered components and joins them into a file
 * again, with a step between that adds configuration lines. The usual path is ReadBinaryFile,
 * ParseTraineddata, a change to the components, SerializeTraineddata, WriteBinaryFile. A
 * component's index is its place in the offset table, so absent ones keep an empty slot.
 */
#include "training/traineddata_file.h"

#include <fstream>
#include <iterator>

#include "training/byte_stream.h"

namespace qm::training {

namespace {
// Tesseract knows fewer than 30 components; a larger count means a damaged file.
constexpr int32_t kMaxComponents = 64;
}  // namespace

// With three offsets 28, -1 and 40 in a file of 50 bytes, the table ends at 4 + 3 * 8 = 28:
// component 0 is bytes 28 to 39, component 1 is absent and component 2 is bytes 40 to 49. After a
// false return, file may be partly filled and must not be used.
bool ParseTraineddata(const std::vector<uint8_t> &bytes, TraineddataFile &file) {
    ByteReader reader(bytes);
    const int32_t count = reader.Int32();
    if (!reader.ok() || count <= 0 || count > kMaxComponents) return false;
    std::vector<int64_t> offsets(static_cast<size_t>(count));
    for (auto &offset : offsets) offset = reader.Int64();
    if (!reader.ok()) return false;
    const auto header = static_cast<int64_t>(reader.position());
    const auto total = static_cast<int64_t>(bytes.size());
    file.present.assign(offsets.size(), false);
    file.components.assign(offsets.size(), {});
    for (size_t i = 0; i < offsets.size(); ++i) {
        if (offsets[i] < 0) continue;
        // A component ends where the next present one begins.
        int64_t end = total;
        for (size_t j = i + 1; j < offsets.size(); ++j) {
            if (offsets[j] >= 0) {
                end = offsets[j];
                break;
            }
        }
        // These checks keep the iterators below inside bytes. Equal neighbouring offsets pass and
        // give a component that is present but empty.
        if (offsets[i] < header || end < offsets[i] || end > total) return false;
        file.present[i] = true;
        file.components[i].assign(bytes.begin() + offsets[i], bytes.begin() + end);
    }
    return true;
}

std::vector<uint8_t> SerializeTraineddata(const TraineddataFile &file) {
    ByteWriter writer;
    const size_t count = file.components.size();
    writer.Int32(static_cast<int32_t>(count));
    // The first component follows the count (4 bytes) and one 8-byte offset per slot, absent slots
    // included; 23 slots give 188.
    int64_t offset = 4 + 8 * static_cast<int64_t>(count);
    for (size_t i = 0; i < count; ++i) {
        if (!file.present[i]) {
            writer.Int64(-1);
            continue;
        }
        writer.Int64(offset);
        offset += static_cast<int64_t>(file.components[i].size());
    }
    for (size_t i = 0; i < count; ++i)
        if (file.present[i]) writer.Raw(file.components[i].data(), file.components[i].size());
    return std::move(writer.bytes());
}

void AppendToConfig(TraineddataFile &file, const std::string &lines) {
    if (file.present.size() <= kTessdataLangConfig) {
        file.present.resize(kTessdataLangConfig + 1, false);
        file.components.resize(kTessdataLangConfig + 1);
    }
    std::vector<uint8_t> &config = file.components[kTessdataLangConfig];
    // Without this line feed the first added line would run on from an unfinished last line.
    if (!config.empty() && config.back() != '\n') config.push_back('\n');
    config.insert(config.end(), lines.begin(), lines.end());
    file.present[kTessdataLangConfig] = true;
}

bool ReadBinaryFile(const std::string &path, std::vector<uint8_t> &bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

bool WriteBinaryFile(const std::string &path, const std::vector<uint8_t> &bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    out.write(reinterpret_cast<const char *>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    // Closing flushes the buffer, so a full disk may show only here; the state is tested
    // afterwards for that reason.
    out.close();
    return !out.fail();
}

}  // namespace qm::training

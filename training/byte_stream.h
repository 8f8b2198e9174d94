// Little-endian reading and writing of the binary records in Tesseract's model files.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace qm::training {

// Reads fixed-size values from a byte buffer; every read past the end fails
// and leaves the reader failed, so a parse can check once at the end.
class ByteReader {
public:
    ByteReader(const std::vector<uint8_t> &data, size_t offset = 0) : data_(data), pos_(offset) {}

    bool ok() const { return ok_; }
    size_t position() const { return pos_; }
    size_t Remaining() const { return data_.size() - pos_; }
    const std::vector<uint8_t> &Data() const { return data_; }

    // Takes `count` bytes, or nothing (and fails) when fewer remain.
    const uint8_t *Take(size_t count) {
        if (!ok_ || count > data_.size() - pos_) {
            ok_ = false;
            return nullptr;
        }
        const uint8_t *p = data_.data() + pos_;
        pos_ += count;
        return p;
    }

    uint64_t Unsigned(size_t bytes) {
        const uint8_t *p = Take(bytes);
        uint64_t value = 0;
        for (size_t i = 0; p != nullptr && i < bytes; ++i) value |= uint64_t{p[i]} << (8 * i);
        return value;
    }
    int8_t Int8() { return static_cast<int8_t>(Unsigned(1)); }
    uint8_t UInt8() { return static_cast<uint8_t>(Unsigned(1)); }
    int32_t Int32() { return static_cast<int32_t>(static_cast<uint32_t>(Unsigned(4))); }
    uint32_t UInt32() { return static_cast<uint32_t>(Unsigned(4)); }
    int64_t Int64() { return static_cast<int64_t>(Unsigned(8)); }
    double Double() {
        const uint64_t bits = Unsigned(8);
        double value;
        std::memcpy(&value, &bits, sizeof value);
        return value;
    }
    // A length-prefixed text (32-bit length, then the bytes).
    std::string Text() {
        const uint32_t length = UInt32();
        const uint8_t *p = Take(length);
        return p == nullptr ? std::string()
                            : std::string(reinterpret_cast<const char *>(p), length);
    }

private:
    const std::vector<uint8_t> &data_;
    size_t pos_;
    bool ok_ = true;
};

class ByteWriter {
public:
    std::vector<uint8_t> &bytes() { return out_; }

    void Unsigned(uint64_t value, size_t bytes) {
        for (size_t i = 0; i < bytes; ++i) out_.push_back(static_cast<uint8_t>(value >> (8 * i)));
    }
    void Int8(int8_t v) { Unsigned(static_cast<uint8_t>(v), 1); }
    void UInt8(uint8_t v) { Unsigned(v, 1); }
    void Int32(int32_t v) { Unsigned(static_cast<uint32_t>(v), 4); }
    void UInt32(uint32_t v) { Unsigned(v, 4); }
    void Int64(int64_t v) { Unsigned(static_cast<uint64_t>(v), 8); }
    void Double(double v) {
        uint64_t bits;
        std::memcpy(&bits, &v, sizeof bits);
        Unsigned(bits, 8);
    }
    void Text(const std::string &text) {
        UInt32(static_cast<uint32_t>(text.size()));
        Raw(reinterpret_cast<const uint8_t *>(text.data()), text.size());
    }
    void Raw(const uint8_t *p, size_t count) {
        if (count != 0) out_.insert(out_.end(), p, p + count);
    }

private:
    std::vector<uint8_t> out_;
};

}  // namespace qm::training

// Little-endian appends into a byte vector; the counterpart of ByteReader.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <utility>
#include <vector>

class ByteWriter {
public:
    ByteWriter() = default;
    // Later writes append after the given bytes.
    explicit ByteWriter(std::vector<uint8_t> initial) : bytes_(std::move(initial)) {}

    const std::vector<uint8_t>& bytes() const { return bytes_; }
    size_t size() const { return bytes_.size(); }
    // Hands the written bytes over and leaves the writer empty.
    std::vector<uint8_t> Take() { return std::exchange(bytes_, {}); }

    void U8(uint8_t v) { bytes_.push_back(v); }
    void U16(uint16_t v) {
        bytes_.push_back(static_cast<uint8_t>(v));
        bytes_.push_back(static_cast<uint8_t>(v >> 8));
    }
    void U32(uint32_t v) {
        // Writing the low half first yields least-significant-first order: 0x11223344 is stored as
        // 44 33 22 11.
        U16(static_cast<uint16_t>(v));
        U16(static_cast<uint16_t>(v >> 16));
    }
    void U64(uint64_t v) {
        U32(static_cast<uint32_t>(v));
        U32(static_cast<uint32_t>(v >> 32));
    }
    void Bytes(std::span<const uint8_t> data) { bytes_.insert(bytes_.end(), data.begin(), data.end()); }

private:
    std::vector<uint8_t> bytes_;
};

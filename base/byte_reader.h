// Bounds-checked little-endian reads over untrusted bytes; any read past the end fails and stays failed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

class ByteReader {
public:
    ByteReader() = default;
    explicit ByteReader(std::span<const uint8_t> bytes) : bytes_(bytes) {}
    ByteReader(const uint8_t* data, size_t size) : bytes_(data, size) {}

    bool ok() const { return ok_; }
    size_t size() const { return bytes_.size(); }
    size_t pos() const { return pos_; }
    // A failed reader reports nothing left, even though pos_ keeps its last value.
    size_t remaining() const { return ok_ ? bytes_.size() - pos_ : 0; }

    // Moves to an absolute offset; an offset past the end fails.
    bool Seek(size_t offset) {
        if (!ok_ || offset > bytes_.size()) {
            ok_ = false;
            return false;
        }
        pos_ = offset;
        return true;
    }
    // Checking n against remaining() first keeps pos_ + n from overflowing. On failure the
    // assignment `ok_ = false` also supplies the false return value.
    bool Skip(size_t n) { return ok_ && n <= remaining() ? Seek(pos_ + n) : (ok_ = false); }

    uint8_t U8() {
        if (!Need(1))
            return 0;
        return bytes_[pos_++];
    }
    uint16_t U16() {
        if (!Need(2))
            return 0;
        uint16_t v = static_cast<uint16_t>(bytes_[pos_] | (bytes_[pos_ + 1] << 8));
        pos_ += 2;
        return v;
    }
    uint32_t U32() {
        if (!Need(4))
            return 0;
        uint32_t v = static_cast<uint32_t>(bytes_[pos_]) | (static_cast<uint32_t>(bytes_[pos_ + 1]) << 8) |
                     (static_cast<uint32_t>(bytes_[pos_ + 2]) << 16) | (static_cast<uint32_t>(bytes_[pos_ + 3]) << 24);
        pos_ += 4;
        return v;
    }
    uint64_t U64() {
        // The low word is read before the high one. If the first read fails, the second fails too
        // because ok_ is already false, so the result is 0 and ok() is false.
        uint64_t lo = U32();
        uint64_t hi = U32();
        return lo | (hi << 32);
    }
    // This is the only reader that takes the most significant byte first.
    uint32_t U32BE() {
        if (!Need(4))
            return 0;
        uint32_t v = (static_cast<uint32_t>(bytes_[pos_]) << 24) | (static_cast<uint32_t>(bytes_[pos_ + 1]) << 16) |
                     (static_cast<uint32_t>(bytes_[pos_ + 2]) << 8) | static_cast<uint32_t>(bytes_[pos_ + 3]);
        pos_ += 4;
        return v;
    }
    // A view of the next n bytes (advancing), or an empty span on failure.
    std::span<const uint8_t> Bytes(size_t n) {
        if (!Need(n))
            return {};
        // The span points into the bytes the reader was built over, not into a copy, so it is
        // valid only as long as they are.
        auto s = bytes_.subspan(pos_, n);
        pos_ += n;
        return s;
    }

private:
    bool Need(size_t n) {
        // pos_ moves only after this check succeeds, so pos_ never passes bytes_.size() and the
        // subtraction cannot wrap.
        if (!ok_ || n > bytes_.size() - pos_) {
            ok_ = false;
            return false;
        }
        return true;
    }

    std::span<const uint8_t> bytes_;
    size_t pos_ = 0;
    bool ok_ = true;
};

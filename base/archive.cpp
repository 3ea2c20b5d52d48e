// The framework's archive: storing into memory and files, bounds-checked loading.
#include "base/archive.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

// String length prefix: one byte below 0xFF; else 0xFF and 16 bits below 0xFFFE; else 0xFF, 0xFFFF and 32 bits.
constexpr uint8_t kLongLengthByte = 0xFF;
// After the 0xFF byte, the 16-bit values 0xFFFE and 0xFFFF are markers rather than lengths.
// WriteString therefore writes a length of 0xFFFE or more in the 32-bit form, and ReadString
// refuses 0xFFFE.
constexpr uint16_t kWideStringMarker = 0xFFFE;
constexpr uint16_t kLength32Marker = 0xFFFF;

} // namespace

Archive Archive::Loading(std::span<const uint8_t> bytes) {
    Archive archive(false);
    // The bytes are copied, so the archive owns them and the caller's buffer may go away after
    // this returns.
    archive.loaded_.assign(bytes.begin(), bytes.end());
    return archive;
}

Archive Archive::LoadingFile(const std::string& path) {
    Archive archive(false);
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) {
        archive.ok_ = false;
        return archive;
    }
    // Read in chunks rather than trusting a size query: one byte past the cap is enough to refuse the file.
    std::vector<uint8_t>& bytes = archive.loaded_;
    uint8_t chunk[16384];
    for (;;) {
        const size_t got = std::fread(chunk, 1, sizeof chunk, file);
        if (got == 0)
            break;
        // The test subtracts instead of adding, so `size + got` can never overflow. Every earlier
        // insert passed this test, so bytes.size() never exceeds kMaxFileSize and the subtraction
        // cannot wrap. A file of exactly kMaxFileSize bytes loads; one byte more arrives in a
        // later fread and fails the test against a difference of 0.
        if (got > kMaxFileSize - bytes.size()) {
            archive.ok_ = false;
            break;
        }
        bytes.insert(bytes.end(), chunk, chunk + got);
    }
    // The loop ends on a zero read for both end of file and error; ferror tells them apart.
    if (std::ferror(file))
        archive.ok_ = false;
    std::fclose(file);
    // A failed archive keeps no partial data, so bytes() of a failed loading archive is empty.
    if (!archive.ok_)
        bytes.clear();
    return archive;
}

bool Archive::SaveToFile(const std::string& path) const {
    if (!storing_ || !ok_)
        return false;
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return false;
    const std::vector<uint8_t>& data = writer_.bytes();
    // An empty archive skips fwrite and still counts as written, leaving an empty file.
    bool written = data.empty() || std::fwrite(data.data(), 1, data.size(), file) == data.size();
    // fclose flushes the stream's buffer, so a write that only fails at the flush still returns
    // false here.
    if (std::fclose(file) != 0)
        written = false;
    return written;
}

bool Archive::CanWrite() {
    // Writing into a loading archive fails it for good, the same way a read past the end does.
    if (!storing_)
        ok_ = false;
    return ok_;
}

void Archive::WriteInt(int32_t value) {
    WriteDword(static_cast<uint32_t>(value));
}

void Archive::WriteDword(uint32_t value) {
    if (CanWrite())
        writer_.U32(value);
}

void Archive::WriteBytes(std::span<const uint8_t> data) {
    if (CanWrite())
        writer_.Bytes(data);
}

void Archive::WriteString(std::string_view text) {
    if (!CanWrite())
        return;
    const size_t length = text.size();
    // Only where size_t is wider than 32 bits can a length outgrow the 32-bit prefix. On failure
    // nothing of this string is written.
    if constexpr (sizeof(size_t) > sizeof(uint32_t)) {
        if (length > UINT32_MAX) {
            ok_ = false;
            return;
        }
    }
    // Worked lengths: 254 gives the single byte 0xFE, and 255 gives 0xFF then 0x00FF. 65533 still
    // uses the 3-byte form, while 65534 takes the 7-byte form because 0xFFFE and 0xFFFF are
    // markers.
    if (length < kLongLengthByte) {
        writer_.U8(static_cast<uint8_t>(length));
    } else if (length < kWideStringMarker) {
        writer_.U8(kLongLengthByte);
        writer_.U16(static_cast<uint16_t>(length));
    } else {
        writer_.U8(kLongLengthByte);
        writer_.U16(kLength32Marker);
        writer_.U32(static_cast<uint32_t>(length));
    }
    writer_.Bytes({reinterpret_cast<const uint8_t*>(text.data()), length});
}

bool Archive::Need(size_t n) {
    // pos_ advances only after Need succeeds, so it never passes loaded_.size() and the
    // subtraction cannot wrap.
    if (!ok_ || storing_ || n > loaded_.size() - pos_) {
        ok_ = false;
        return false;
    }
    return true;
}

uint32_t Archive::ReadU32() {
    if (!Need(4))
        return 0;
    const uint8_t* p = loaded_.data() + pos_;
    pos_ += 4;
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
           (static_cast<uint32_t>(p[3]) << 24);
}

int32_t Archive::ReadInt() {
    return static_cast<int32_t>(ReadU32());
}

uint32_t Archive::ReadDword() {
    return ReadU32();
}

bool Archive::ReadBytes(std::span<uint8_t> out) {
    if (!Need(out.size())) {
        std::fill(out.begin(), out.end(), uint8_t{0});
        return false;
    }
    if (!out.empty())
        std::memcpy(out.data(), loaded_.data() + pos_, out.size());
    pos_ += out.size();
    return true;
}

std::string Archive::ReadString() {
    if (!Need(1))
        return {};
    uint32_t length = loaded_[pos_++];
    if (length == kLongLengthByte) {
        if (!Need(2))
            return {};
        const uint16_t length16 = static_cast<uint16_t>(loaded_[pos_] | (loaded_[pos_ + 1] << 8));
        pos_ += 2;
        // 0xFFFE announces a wide-character string in the framework's format; this archive never holds one.
        if (length16 == kWideStringMarker) {
            ok_ = false;
            return {};
        }
        // A 32-bit length with fewer than 4 bytes left makes ReadU32 fail the archive and return
        // 0. The Need below then fails too, and an empty string is returned.
        length = length16 == kLength32Marker ? ReadU32() : length16;
    }
    // The length is checked against the bytes left before anything is allocated.
    if (!Need(length))
        return {};
    std::string text(reinterpret_cast<const char*>(loaded_.data() + pos_), length);
    pos_ += length;
    return text;
}

uint32_t Archive::ReadCount(size_t elementSize, uint32_t maximum) {
    const uint32_t count = ReadU32();
    if (!ok_)
        return 0;
    // Dividing the bytes left, rather than multiplying the count, avoids overflow. With 100 bytes
    // left and elementSize 8, a count of 12 passes and 13 fails. An elementSize of 0 skips the
    // byte test, so only `maximum` applies. The 4 count bytes stay consumed even when the count is
    // refused.
    if (count > maximum || (elementSize != 0 && count > (loaded_.size() - pos_) / elementSize)) {
        ok_ = false;
        return 0;
    }
    return count;
}

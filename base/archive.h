// The framework's archive for stored records: little-endian numbers and length-prefixed strings, written into
// memory or read back from untrusted bytes with a sticky failure flag instead of exceptions.
#pragma once

#include "base/byte_writer.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

class Archive {
public:
    // Files larger than this are not loaded: no stored record comes near it.
    static constexpr size_t kMaxFileSize = 16 * 1024 * 1024;

    // An empty archive that writes.
    static Archive Storing() { return Archive(true); }
    // An archive that reads a copy of the given bytes.
    static Archive Loading(std::span<const uint8_t> bytes);
    // An archive that reads a whole file; a missing, unreadable or oversized file gives a failed archive.
    static Archive LoadingFile(const std::string& path);

    bool IsStoring() const { return storing_; }
    bool IsLoading() const { return !storing_; }
    // False once any operation failed (a read past the end, a malformed string, the wrong direction); stays false.
    bool ok() const { return ok_; }

    // Storing: the bytes written so far.
    const std::vector<uint8_t>& bytes() const { return storing_ ? writer_.bytes() : loaded_; }
    // Loading: the bytes not read yet (0 after a failure).
    size_t remaining() const { return ok_ && !storing_ ? loaded_.size() - pos_ : 0; }
    // Storing: writes the bytes to a file, replacing it. False on failure or when the archive has failed.
    bool SaveToFile(const std::string& path) const;

    void WriteInt(int32_t value);
    void WriteDword(uint32_t value);
    void WriteBytes(std::span<const uint8_t> data);
    // Length prefix (1, 3 or 7 bytes), then the characters without terminator.
    void WriteString(std::string_view text);

    // Reads return 0 or an empty result once the archive has failed.
    int32_t ReadInt();
    uint32_t ReadDword();
    // Fills `out` completely, or fails and leaves it zeroed.
    bool ReadBytes(std::span<uint8_t> out);
    std::string ReadString();
    // A 32-bit element count that the rest of the archive can hold: fails when count * elementSize exceeds the bytes
    // left or the count exceeds `maximum`. Returns 0 on failure.
    uint32_t ReadCount(size_t elementSize, uint32_t maximum);

private:
    explicit Archive(bool storing) : storing_(storing) {}

    bool CanWrite();
    // Checks that n more bytes can be read; fails the archive when not.
    bool Need(size_t n);
    uint32_t ReadU32();

    bool storing_;
    bool ok_ = true;
    ByteWriter writer_;
    std::vector<uint8_t> loaded_;
    size_t pos_ = 0;
};

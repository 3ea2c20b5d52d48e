// Exclusive whole-file access through the C library (no share modes exist here; the Windows build has them).
#include "icons/file_io.h"

#include <cstdio>
#include <new>

namespace {

std::FILE* AsFile(void* handle) {
    return static_cast<std::FILE*>(handle);
}

} // namespace

// The size comes from seeking to the end; a negative ftell is failure. An empty file gives a
// zero-length read that matches, so it succeeds. bytes is cleared on every failure, so a caller
// never sees partial data.
bool ReadWholeFileExclusive(const char* path, uint64_t maxBytes, std::vector<uint8_t>& bytes) {
    bytes.clear();
    if (path == nullptr)
        return false;
    std::FILE* file = std::fopen(path, "rb");
    if (file == nullptr)
        return false;
    bool ok = false;
    if (std::fseek(file, 0, SEEK_END) == 0) {
        const long size = std::ftell(file);
        if (size >= 0 && static_cast<uint64_t>(size) <= maxBytes && std::fseek(file, 0, SEEK_SET) == 0) {
            try {
                bytes.resize(static_cast<size_t>(size));
                ok = std::fread(bytes.data(), 1, bytes.size(), file) == bytes.size();
            } catch (const std::bad_alloc&) {
                ok = false;
            }
        }
    }
    std::fclose(file);
    if (!ok)
        bytes.clear();
    return ok;
}

// The C library has no share modes, so both read functions behave the same here.
bool ReadWholeFileShared(const char* path, uint64_t maxBytes, std::vector<uint8_t>& bytes) {
    return ReadWholeFileExclusive(path, maxBytes, bytes);
}

FileWriter::~FileWriter() {
    Close();
}

// Any file already open is closed first. "wb" creates the file or truncates an existing one.
bool FileWriter::Open(const char* path) {
    Close();
    if (path == nullptr)
        return false;
    handle_ = std::fopen(path, "wb");
    return handle_ != nullptr;
}

bool FileWriter::WriteExact(std::span<const uint8_t> bytes) {
    if (handle_ == nullptr)
        return false;
    if (bytes.empty())
        return true;
    return std::fwrite(bytes.data(), 1, bytes.size(), AsFile(handle_)) == bytes.size();
}

// handle_ is cleared even when fclose fails, so the destructor never closes the same stream twice.
bool FileWriter::Close() {
    if (handle_ == nullptr)
        return false;
    const bool ok = std::fclose(AsFile(handle_)) == 0;
    handle_ = nullptr;
    return ok;
}

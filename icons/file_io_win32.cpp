// Exclusive whole-file access through the Win32 file functions (share mode 0: no other handle may use the file).
#include "icons/file_io.h"

#include <windows.h>

#include <new>

namespace {

HANDLE AsHandle(void* handle) {
    return static_cast<HANDLE>(handle);
}

} // namespace

namespace {

// A nonzero high size word (4 GiB or more) is rejected, and a low word equal to INVALID_FILE_SIZE
// is treated as failure. An empty file skips ReadFile altogether. bytes is cleared on every
// failure.
bool ReadWholeFile(const char* path, DWORD share, uint64_t maxBytes, std::vector<uint8_t>& bytes) {
    bytes.clear();
    if (path == nullptr)
        return false;
    HANDLE file = CreateFileA(path, GENERIC_READ, share, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    bool ok = false;
    DWORD sizeHigh = 0;
    const DWORD size = GetFileSize(file, &sizeHigh);
    if (size != INVALID_FILE_SIZE && sizeHigh == 0 && size <= maxBytes) {
        try {
            bytes.resize(size);
            DWORD read = 0;
            ok = size == 0 || (ReadFile(file, bytes.data(), size, &read, nullptr) && read == size);
        } catch (const std::bad_alloc&) {
            ok = false;
        }
    }
    CloseHandle(file);
    if (!ok)
        bytes.clear();
    return ok;
}

} // namespace

bool ReadWholeFileExclusive(const char* path, uint64_t maxBytes, std::vector<uint8_t>& bytes) {
    return ReadWholeFile(path, 0, maxBytes, bytes);
}

bool ReadWholeFileShared(const char* path, uint64_t maxBytes, std::vector<uint8_t>& bytes) {
    // Other handles may read or delete the file while it is read, but none may write to it.
    return ReadWholeFile(path, FILE_SHARE_READ | FILE_SHARE_DELETE, maxBytes, bytes);
}

FileWriter::~FileWriter() {
    Close();
}

bool FileWriter::Open(const char* path) {
    Close();
    if (path == nullptr)
        return false;
    // CREATE_ALWAYS replaces any existing file, and share mode 0 keeps every other handle out
    // until Close.
    HANDLE file = CreateFileA(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    handle_ = file;
    return true;
}

bool FileWriter::WriteExact(std::span<const uint8_t> bytes) {
    if (handle_ == nullptr)
        return false;
    // A single WriteFile takes a DWORD count; blocks here never come near it, but split anyway.
    while (!bytes.empty()) {
        // Each piece is at most 0x40000000 bytes (1 GiB), so 2.5 GiB goes out as 1, 1 and 0.5 GiB.
        const DWORD chunk = bytes.size() > 0x40000000u ? 0x40000000u : static_cast<DWORD>(bytes.size());
        DWORD written = 0;
        // A failed or short write returns at once; bytes already written stay in the file.
        if (!WriteFile(AsHandle(handle_), bytes.data(), chunk, &written, nullptr) || written != chunk)
            return false;
        bytes = bytes.subspan(chunk);
    }
    return true;
}

bool FileWriter::Close() {
    if (handle_ == nullptr)
        return false;
    // handle_ is cleared even when CloseHandle fails, so the destructor never closes the handle
    // again.
    const bool ok = CloseHandle(AsHandle(handle_)) != 0;
    handle_ = nullptr;
    return ok;
}

// Exclusive whole-file access for icon files: the Win32 file functions on Windows, the C library elsewhere.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

// Opens an existing file for reading with no sharing and reads all of it in one exact read. False when the file
// cannot be opened, is larger than maxBytes, or the read returns fewer bytes than the file holds.
bool ReadWholeFileExclusive(const char* path, uint64_t maxBytes, std::vector<uint8_t>& bytes);
// The same, letting other handles read and delete the file meanwhile (the sharing of CopyFileA's source).
bool ReadWholeFileShared(const char* path, uint64_t maxBytes, std::vector<uint8_t>& bytes);

// A file created for writing with no sharing, replacing any existing file; closed on destruction.
class FileWriter {
public:
    FileWriter() = default;
    ~FileWriter();
    FileWriter(const FileWriter&) = delete;
    FileWriter& operator=(const FileWriter&) = delete;

    bool Open(const char* path);
    // True only when every byte was written.
    bool WriteExact(std::span<const uint8_t> bytes);
    // True when the file was open and closed cleanly.
    bool Close();
    bool IsOpen() const { return handle_ != nullptr; }

private:
    void* handle_ = nullptr; // HANDLE on Windows, FILE* elsewhere
};

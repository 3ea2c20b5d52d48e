// The search library beside the program: its folder and file names, and the binary index "SearchResult.log"
// (count N, then one 12-byte record of width, height and colour depth per icon; all uint32 little-endian).
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#ifdef _WIN32
inline constexpr char kLibrarySeparator = '\\';
#else
inline constexpr char kLibrarySeparator = '/';
#endif

// The program path up to and including its last separator, followed by "SearchLibrary" and the separator; just
// "SearchLibrary" and the separator (relative to the current folder) when the path has no separator.
std::string GetLibraryFolder(std::string_view programPath, char separator);

// The program path the library folder is taken from: the process's first command-line argument. Set once at
// start-up; on Windows it defaults to the C runtime's first argument.
void SetLibraryProgramPath(std::string programPath);

// The library folder of this program, creating it (one level, result ignored) on every call.
std::string GetLibraryFolder();

// "<folder><n>.ico" and "<folder>SearchResult.log".
std::string GetLibraryIconPath(const std::string& folder, uint32_t n);
std::string GetLibraryLogPath(const std::string& folder);
std::string GetLibraryIconPath(uint32_t n);
std::string GetLibraryLogPath();

struct LibraryRecord {
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t bitDepth = 0;
};

inline constexpr uint64_t kLibraryRecordSize = 12;

// Writes an index: the count, then the records. A stopped save rewrites only the count. Closed on destruction.
class LibraryIndexWriter {
public:
    LibraryIndexWriter() = default;
    ~LibraryIndexWriter() { Close(); }
    LibraryIndexWriter(const LibraryIndexWriter&) = delete;
    LibraryIndexWriter& operator=(const LibraryIndexWriter&) = delete;

    // Creates the file or truncates an existing one.
    bool Open(const char* path);
    bool WriteCount(uint32_t count);
    bool WriteRecord(const LibraryRecord& record);
    // Seeks to offset 0 and overwrites the count, leaving the records as they are.
    bool RewriteCount(uint32_t count);
    // True when the file was open and everything written reached it.
    bool Close();
    bool IsOpen() const { return file_ != nullptr; }

private:
    bool WriteU32(uint32_t value);

    std::FILE* file_ = nullptr;
};

// Reads an index: the count on open, then the records one by one. Only complete records are read: Count() is
// the stored count, lowered to the number of whole records the file holds; a file under 4 bytes counts 0.
class LibraryIndexReader {
public:
    LibraryIndexReader() = default;
    ~LibraryIndexReader() { Close(); }
    LibraryIndexReader(const LibraryIndexReader&) = delete;
    LibraryIndexReader& operator=(const LibraryIndexReader&) = delete;

    // False when the file cannot be opened.
    bool Open(const char* path);
    uint32_t Count() const { return count_; }
    // The next record; false once Count() records have been read or the file fails.
    bool ReadRecord(LibraryRecord& record);
    void Close();

private:
    std::FILE* file_ = nullptr;
    uint32_t count_ = 0;
    uint32_t read_ = 0;
};

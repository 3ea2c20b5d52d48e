// The search library's folder and file names and the reader and writer of its index file.
#include "kestrin/library_index.h"

#include "base/byte_reader.h"
#include "icons/temp_path.h"

#include <cstdlib>
#include <utility>

namespace {

// Appended to the program's folder to name the library folder.
constexpr const char* kLibraryFolderName = "SearchLibrary";

// A function-local static, so the path is built on first use, after the C runtime has filled
// __argc and __argv. The lambda falls back to an empty string when there is no argument.
// SetLibraryProgramPath replaces the value through the returned reference. Off Windows it starts
// empty, which gives the relative folder "SearchLibrary/".
std::string& ProgramPath() {
    static std::string path = [] {
#ifdef _WIN32
        return std::string(__argc > 0 && __argv != nullptr && __argv[0] != nullptr ? __argv[0] : "");
#else
        return std::string();
#endif
    }();
    return path;
}

// The size of an open file, or -1 when it cannot be told.
int64_t FileSize(std::FILE* file) {
#ifdef _WIN32
    // The 64-bit seek and tell handle files over 2 GiB. The file is rewound so the next read
    // starts at the count.
    if (_fseeki64(file, 0, SEEK_END) != 0)
        return -1;
    const int64_t size = _ftelli64(file);
    if (_fseeki64(file, 0, SEEK_SET) != 0)
        return -1;
#else
    if (fseeko(file, 0, SEEK_END) != 0)
        return -1;
    const int64_t size = ftello(file);
    if (fseeko(file, 0, SEEK_SET) != 0)
        return -1;
#endif
    return size;
}

} // namespace

// For example, "C:\Apps\k.exe" with '\' gives last = 7 and "C:\Apps\SearchLibrary\".
std::string GetLibraryFolder(std::string_view programPath, char separator) {
    const size_t last = programPath.rfind(separator);
    std::string folder = last == std::string_view::npos ? std::string() : std::string(programPath.substr(0, last + 1));
    folder += kLibraryFolderName;
    folder += separator;
    return folder;
}

void SetLibraryProgramPath(std::string programPath) {
    ProgramPath() = std::move(programPath);
}

std::string GetLibraryFolder() {
    std::string folder = GetLibraryFolder(ProgramPath(), kLibrarySeparator);
    // Runs on every call, so each path helper below also makes sure the folder exists.
    MakeFolder(folder);
    return folder;
}

std::string GetLibraryIconPath(const std::string& folder, uint32_t n) {
    // n is written in decimal without padding, so 7 gives "<folder>7.ico".
    return folder + std::to_string(n) + ".ico";
}

std::string GetLibraryLogPath(const std::string& folder) {
    return folder + "SearchResult.log";
}

std::string GetLibraryIconPath(uint32_t n) {
    return GetLibraryIconPath(GetLibraryFolder(), n);
}

std::string GetLibraryLogPath() {
    return GetLibraryLogPath(GetLibraryFolder());
}

bool LibraryIndexWriter::Open(const char* path) {
    // Closing first means a writer that is opened twice leaves no file open behind.
    Close();
    if (path == nullptr)
        return false;
    file_ = std::fopen(path, "wb");
    return file_ != nullptr;
}

bool LibraryIndexWriter::WriteU32(uint32_t value) {
    if (file_ == nullptr)
        return false;
    // Little-endian whatever the host, so 0x01020304 is written as 04 03 02 01.
    const unsigned char bytes[4] = {static_cast<unsigned char>(value), static_cast<unsigned char>(value >> 8),
                                    static_cast<unsigned char>(value >> 16), static_cast<unsigned char>(value >> 24)};
    return std::fwrite(bytes, 1, sizeof bytes, file_) == sizeof bytes;
}

bool LibraryIndexWriter::WriteCount(uint32_t count) {
    return WriteU32(count);
}

bool LibraryIndexWriter::WriteRecord(const LibraryRecord& record) {
    return WriteU32(record.width) && WriteU32(record.height) && WriteU32(record.bitDepth);
}

bool LibraryIndexWriter::RewriteCount(uint32_t count) {
    if (file_ == nullptr || std::fseek(file_, 0, SEEK_SET) != 0)
        return false;
    return WriteU32(count);
}

bool LibraryIndexWriter::Close() {
    if (file_ == nullptr)
        return false;
    // Flushing and checking ferror before fclose catches buffered writes that failed. file_ is
    // cleared even when fclose fails, so the destructor never closes twice.
    const bool flushed = std::fflush(file_) == 0 && std::ferror(file_) == 0;
    const bool closed = std::fclose(file_) == 0;
    file_ = nullptr;
    return flushed && closed;
}

bool LibraryIndexReader::Open(const char* path) {
    Close();
    if (path == nullptr)
        return false;
    file_ = std::fopen(path, "rb");
    if (file_ == nullptr)
        return false;
    const int64_t size = FileSize(file_);
    uint8_t bytes[4] = {};
    // A size of -1 or a file under 4 bytes still opens successfully, with Count() 0.
    if (size < 4 || std::fread(bytes, 1, sizeof bytes, file_) != sizeof bytes)
        return true;
    ByteReader reader(bytes, sizeof bytes);
    const uint32_t stored = reader.U32();
    // Counts only whole records: a 40-byte file holds (40 - 4) / 12 = 3, so a stored count of 5
    // becomes 3.
    const uint64_t whole = (static_cast<uint64_t>(size) - 4) / kLibraryRecordSize;
    count_ = whole < stored ? static_cast<uint32_t>(whole) : stored;
    return true;
}

bool LibraryIndexReader::ReadRecord(LibraryRecord& record) {
    if (file_ == nullptr || read_ >= count_)
        return false;
    uint8_t bytes[kLibraryRecordSize] = {};
    if (std::fread(bytes, 1, sizeof bytes, file_) != sizeof bytes) {
        // After a short read the count drops to the records already read, so later calls keep
        // failing.
        count_ = read_;
        return false;
    }
    ByteReader reader(bytes, sizeof bytes);
    record.width = reader.U32();
    record.height = reader.U32();
    record.bitDepth = reader.U32();
    ++read_;
    return true;
}

void LibraryIndexReader::Close() {
    if (file_ != nullptr)
        std::fclose(file_);
    file_ = nullptr;
    // The counters are reset so the reader can be opened again.
    count_ = 0;
    read_ = 0;
}

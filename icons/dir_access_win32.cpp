// The directory walk's file-system seam over Win32: GetFileAttributesA, FindFirstFileA/FindNextFileA,
// GetFileInformationByHandle on a folder handle, GetShortPathNameA.
#include "icons/dir_access.h"

#include <windows.h>

#include <cstdio>

namespace {

// Find handles must be released with FindClose rather than CloseHandle; this releases the handle
// on every return from EnumerateDirectory.
class FindHolder {
public:
    explicit FindHolder(HANDLE find) : find_(find) {}
    ~FindHolder() {
        if (find_ != INVALID_HANDLE_VALUE)
            FindClose(find_);
    }
    FindHolder(const FindHolder&) = delete;
    FindHolder& operator=(const FindHolder&) = delete;
    HANDLE get() const { return find_; }

private:
    HANDLE find_;
};

// Releases the folder handle opened in GetDirectoryId with CloseHandle on every return path.
class FileHolder {
public:
    explicit FileHolder(HANDLE file) : file_(file) {}
    ~FileHolder() {
        if (file_ != INVALID_HANDLE_VALUE)
            CloseHandle(file_);
    }
    FileHolder(const FileHolder&) = delete;
    FileHolder& operator=(const FileHolder&) = delete;
    HANDLE get() const { return file_; }

private:
    HANDLE file_;
};

// The system text for an error code, trimmed so it can sit inside a longer message: a text such as
// "Access is denied.\r\n" becomes "Access is denied". When the system has no text, or every
// character is trimmed away, the result is "error " followed by the code in decimal.
std::string SystemErrorText(DWORD code) {
    char buffer[256] = {};
    DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0, buffer,
                                  sizeof buffer, nullptr);
    while (length > 0 && (buffer[length - 1] == '\r' || buffer[length - 1] == '\n' || buffer[length - 1] == '.' ||
                          buffer[length - 1] == ' ')) {
        --length;
    }
    if (length == 0) {
        std::snprintf(buffer, sizeof buffer, "error %lu", static_cast<unsigned long>(code));
        return buffer;
    }
    return std::string(buffer, length);
}

// The directory bit is tested first, so a folder that also carries other bits is still a
// Directory. Anything that is neither a folder nor a device, such as a file that is a reparse
// point, counts as File.
PathKind KindOfAttributes(DWORD attributes) {
    if (attributes & FILE_ATTRIBUTE_DIRECTORY)
        return PathKind::Directory;
    if (attributes & FILE_ATTRIBUTE_DEVICE)
        return PathKind::Other;
    return PathKind::File;
}

} // namespace

// Both separators and a drive's colon end a prefix, so "C:" and "C:\" both take a name without
// another separator being added.
bool EndsFolderPrefix(char c) {
    return c == '\\' || c == '/' || c == ':';
}

PathKind GetPathKind(const std::string& path) {
    const DWORD attributes = GetFileAttributesA(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return PathKind::Missing;
    return KindOfAttributes(attributes);
}

// Access 0 only queries metadata, and all three share flags keep other open handles from blocking
// the open. The index joins its two halves: high 1 and low 2 give 0x100000002.
bool GetDirectoryId(const std::string& path, DirectoryId& id) {
    // Backup semantics open a folder; a folder link is followed to its target.
    FileHolder file(CreateFileA(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (file.get() == INVALID_HANDLE_VALUE)
        return false;
    BY_HANDLE_FILE_INFORMATION info{};
    if (!GetFileInformationByHandle(file.get(), &info))
        return false;
    id.volume = info.dwVolumeSerialNumber;
    id.index = (static_cast<uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
    return true;
}

bool EnumerateDirectory(const std::string& prefix, const std::function<bool(const DirEntry&)>& onEntry,
                        std::string& error) {
    // The pattern "*.*" matches every name, including names without a dot.
    const std::string pattern = prefix + "*.*";
    WIN32_FIND_DATAA data{};
    FindHolder find(FindFirstFileA(pattern.c_str(), &data));
    if (find.get() == INVALID_HANDLE_VALUE) {
        const DWORD code = GetLastError();
        // An empty drive root has no "." and ".." entries.
        if (code == ERROR_FILE_NOT_FOUND)
            return true;
        error = SystemErrorText(code);
        return false;
    }
    DirEntry item;
    do {
        // Kind and link flag come from the find data itself, so no extra system call is made per
        // entry. A junction is also a reparse point and counts as a link here.
        item.name = data.cFileName;
        item.kind = KindOfAttributes(data.dwFileAttributes);
        item.isLink = (data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
        if (!onEntry(item))
            return true;
    } while (FindNextFileA(find.get(), &data));
    // FindNextFileA returns false both at the end and on failure; only ERROR_NO_MORE_FILES is a
    // normal end.
    const DWORD code = GetLastError();
    if (code != ERROR_NO_MORE_FILES) {
        error = SystemErrorText(code);
        return false;
    }
    return true;
}

std::string ComparablePathForm(const std::string& path) {
    char buffer[MAX_PATH] = {};
    const DWORD length = GetShortPathNameA(path.c_str(), buffer, MAX_PATH - 1);
    // Zero is failure; a length past the buffer is the size needed, and nothing usable was written.
    if (length == 0 || length >= MAX_PATH - 1)
        return std::string();
    return std::string(buffer);
}

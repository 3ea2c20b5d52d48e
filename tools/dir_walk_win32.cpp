// Win32 file-system queries for the directory walk: GetFileAttributesA, FindFirstFileA, GetFileInformationByHandle.
#include "tools/dir_walk.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>

namespace {

// Counts ':' as an ending so that a bare drive such as "C:" gets no backslash: "C:" and "x" join
// to the drive-relative "C:x".
bool EndsWithSeparator(const std::string& dir) {
    if (dir.empty())
        return false;
    const char last = dir.back();
    return last == '\\' || last == '/' || last == ':';
}

// Turns a Win32 error code into one line of system text. Trailing CR, LF, dots and spaces are
// trimmed so it fits "icontool: path: why", and a code with no system text, say 1234, becomes
// "error 1234".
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

} // namespace

// The directory bit is tested first, so a directory is never reported as a device. Every other
// attribute set without the device bit counts as File, and any failure to read the attributes is
// Missing.
PathKind GetPathKind(const std::string& path) {
    const DWORD attributes = GetFileAttributesA(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return PathKind::Missing;
    if (attributes & FILE_ATTRIBUTE_DIRECTORY)
        return PathKind::Directory;
    if (attributes & FILE_ATTRIBUTE_DEVICE)
        return PathKind::Other;
    return PathKind::File;
}

// Opens the path with no read or write access, just enough for GetFileInformationByHandle. The
// handle is closed before the result is checked, so neither exit leaves it open.
bool GetDirectoryId(const std::string& path, DirectoryId& id) {
    // Backup semantics open a directory; a folder link is followed to its target.
    HANDLE handle = CreateFileA(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return false;
    BY_HANDLE_FILE_INFORMATION info;
    const bool ok = GetFileInformationByHandle(handle, &info) != 0;
    CloseHandle(handle);
    if (!ok)
        return false;
    id.volume = info.dwVolumeSerialNumber;
    // The 64-bit file index arrives as two 32-bit halves; the high half goes in the upper bits.
    id.index = (static_cast<uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
    return true;
}

bool ReadDirectory(const std::string& path, std::vector<DirEntry>& entries, std::string& error) {
    entries.clear();
    // A path already ending in a separator or ':' gets only "*" appended, e.g. "C:\" gives "C:\*"
    // and "dir" gives "dir\*".
    const std::string pattern = EndsWithSeparator(path) ? path + "*" : path + "\\*";
    WIN32_FIND_DATAA data;
    HANDLE find = FindFirstFileA(pattern.c_str(), &data);
    if (find == INVALID_HANDLE_VALUE) {
        const DWORD code = GetLastError();
        // An empty drive root has no "." and ".." entries.
        if (code == ERROR_FILE_NOT_FOUND)
            return true;
        error = SystemErrorText(code);
        return false;
    }
    do {
        const std::string name = data.cFileName;
        // continue in a do-while jumps to the FindNextFileA condition, so skipping "." and ".."
        // still advances the search.
        if (name == "." || name == "..")
            continue;
        DirEntry item;
        item.name = name;
        // Kinds come from the find data's attributes with the same precedence as GetPathKind, so
        // no second query is made per entry.
        if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            item.kind = PathKind::Directory;
        } else if (data.dwFileAttributes & FILE_ATTRIBUTE_DEVICE) {
            item.kind = PathKind::Other;
        } else {
            item.kind = PathKind::File;
        }
        entries.push_back(std::move(item));
    } while (FindNextFileA(find, &data));
    // A complete listing ends with ERROR_NO_MORE_FILES. The code is read before FindClose, which
    // can overwrite the last error, and any other code means the listing stopped early, so the
    // partial entries are dropped.
    const DWORD code = GetLastError();
    FindClose(find);
    if (code != ERROR_NO_MORE_FILES) {
        error = SystemErrorText(code);
        entries.clear();
        return false;
    }
    // The same byte-order sort as in the POSIX implementation, so the walk order does not depend
    // on the order FindNextFileA returns names in.
    std::sort(entries.begin(), entries.end(), [](const DirEntry& a, const DirEntry& b) { return a.name < b.name; });
    return true;
}

std::string JoinPath(const std::string& dir, const std::string& name) {
    if (dir.empty())
        return name;
    // Joins with a backslash, while EndsWithSeparator also accepts '/': "a/" and "b" give "a/b",
    // but "a" and "b" give "a\b".
    return EndsWithSeparator(dir) ? dir + name : dir + '\\' + name;
}

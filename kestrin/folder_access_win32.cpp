// The search walk's folder seam over Win32: GetFileAttributesA, FindFirstFileA/FindNextFileA,
// GetFileInformationByHandle on a folder handle, GetShortPathNameA.
#include "kestrin/folder_access.h"

#include <windows.h>

#include <cstring>

namespace {

// Owns a handle from FindFirstFileA and closes it with FindClose when the scope ends, on every
// return path of EnumerateFolder; copying is deleted so the handle is closed once.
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

// Same ownership for a handle from CreateFileA, closed with CloseHandle instead; search handles
// and file handles need different close calls, hence the two holders.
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

} // namespace

PathKind GetPathKind(const std::string& path) {
    const DWORD attributes = GetFileAttributesA(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return PathKind::Unknown;
    return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ? PathKind::Folder : PathKind::File;
}

bool EnumerateFolder(const std::string& path, const std::function<bool(const FolderEntry&)>& onEntry) {
    // "*.*" matches every name, including names without a dot, so the whole folder is listed.
    const std::string pattern = path + "\\*.*";
    WIN32_FIND_DATAA data{};
    FindHolder find(FindFirstFileA(pattern.c_str(), &data));
    if (find.get() == INVALID_HANDLE_VALUE)
        return false;
    // FindFirstFileA already filled data with the first entry, so the body runs before the first
    // FindNextFileA, which returns false at the end of the listing or on an error and ends the
    // loop either way.
    do {
        const bool isFolder = (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
        if (!onEntry(FolderEntry{data.cFileName, isFolder}))
            break;
    } while (FindNextFileA(find.get(), &data));
    // True even when onEntry stopped early: the result only says whether the folder could be
    // opened.
    return true;
}

bool GetFolderIdentity(const std::string& path, FolderIdentity& identity) {
    // A bare "C:" names the drive's current folder; the walk means its root.
    const std::string folder = path.size() == 2 && path[1] == ':' ? path + "\\" : path;
    // Zero access with FILE_FLAG_BACKUP_SEMANTICS lets CreateFileA open a folder as a handle;
    // sharing every mode keeps other open handles on the folder from making the open fail.
    FileHolder file(CreateFileA(folder.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (file.get() == INVALID_HANDLE_VALUE)
        return false;
    BY_HANDLE_FILE_INFORMATION info{};
    if (!GetFileInformationByHandle(file.get(), &info))
        return false;
    identity.volume = info.dwVolumeSerialNumber;
    // The index arrives as two 32-bit halves: high 1 and low 5 give 0x100000005.
    identity.index = (static_cast<uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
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

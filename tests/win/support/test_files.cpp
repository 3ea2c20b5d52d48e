// Test files and scratch folders of the Windows tests.
#include "tests/win/support/test_files.h"

#include <windows.h>

#include <atomic>

namespace wintest {

namespace {

DWORD Attributes(const std::string& path) {
    return GetFileAttributesA(path.c_str());
}

} // namespace

// GetTempPathA returns the length without the terminator. When the buffer is too small it returns
// the size it needs, which is at least sizeof(buffer), so the result is empty.
std::string TempFolder() {
    char buffer[MAX_PATH + 1] = {};
    const DWORD length = GetTempPathA(sizeof(buffer), buffer);
    return length > 0 && length < sizeof(buffer) ? std::string(buffer, length) : std::string();
}

// The name is appended directly to ICONS_FIXTURE_DIR; no separator is added.
std::string FixturePath(const char* name) {
    return std::string(ICONS_FIXTURE_DIR) + name;
}

// FALSE lets the copy overwrite an existing target.
bool CopyFixture(const char* name, const std::string& to) {
    return CopyFileA(FixturePath(name).c_str(), to.c_str(), FALSE) != FALSE;
}

// INVALID_FILE_ATTRIBUTES covers a missing path as well as one that cannot be read.
bool FileExists(const std::string& path) {
    const DWORD attributes = Attributes(path);
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool FolderExists(const std::string& path) {
    const DWORD attributes = Attributes(path);
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// The pattern is appended directly to folder. No match gives an empty list, and folders that match
// are skipped.
std::vector<std::string> ListFiles(const std::string& folder, const char* pattern) {
    std::vector<std::string> names;
    WIN32_FIND_DATAA data;
    HANDLE find = FindFirstFileA((folder + pattern).c_str(), &data);
    if (find == INVALID_HANDLE_VALUE)
        return names;
    do {
        if (!(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
            names.push_back(data.cFileName);
    } while (FindNextFileA(find, &data));
    FindClose(find);
    return names;
}

// Strips one trailing backslash so that base + "\\*" and the child paths do not double it.
void DeleteTree(const std::string& folder) {
    std::string base = folder;
    if (!base.empty() && base.back() == '\\')
        base.pop_back();
    WIN32_FIND_DATAA data;
    HANDLE find = FindFirstFileA((base + "\\*").c_str(), &data);
    if (find != INVALID_HANDLE_VALUE) {
        do {
            const std::string name = data.cFileName;
            if (name == "." || name == "..")
                continue;
            const std::string path = base + "\\" + name;
            const bool isFolder = data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY;
            // A folder that is a reparse point is removed as a link itself, so the walk never
            // enters its target.
            if (isFolder && (data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT))
                RemoveDirectoryA(path.c_str());
            else if (isFolder)
                DeleteTree(path);
            else
                DeleteFileA(path.c_str());
        } while (FindNextFileA(find, &data));
        FindClose(find);
    }
    // Removes the folder itself once its contents are gone. Every failure here and above is
    // ignored, as with a folder that does not exist.
    RemoveDirectoryA(base.c_str());
}

// Named like RootScratchFolder but under TempFolder, which already ends in a backslash. This class
// keeps its own counter.
ScratchFolder::ScratchFolder(const std::string& prefix) {
    static std::atomic<unsigned> made{0};
    path_ = TempFolder() + prefix + "_" + std::to_string(GetCurrentProcessId()) + "_" + std::to_string(made++);
    DeleteTree(path_);
    CreateDirectoryA(path_.c_str(), nullptr);
}

ScratchFolder::~ScratchFolder() {
    DeleteTree(path_);
}

} // namespace wintest

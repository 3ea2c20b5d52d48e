// The temporary-folder seam over Win32: GetTempPathA, GetCurrentProcessId, CreateDirectoryA, DeleteFileA,
// RemoveDirectoryA.
#include "icons/temp_path.h"

#include <windows.h>

std::string UserTempFolder() {
    char buffer[MAX_PATH] = {};
    const DWORD length = GetTempPathA(MAX_PATH, buffer);
    // Zero is failure; a length of MAX_PATH or more is the size the path would need, and nothing was written.
    if (length == 0 || length >= MAX_PATH)
        return std::string();
    std::string folder(buffer, length);
    if (folder.back() != kTempPathSeparator)
        folder += kTempPathSeparator;
    return folder;
}

uint32_t CurrentProcessId() {
    return static_cast<uint32_t>(GetCurrentProcessId());
}

void MakeFolder(const std::string& path) {
    (void)CreateDirectoryA(path.c_str(), nullptr);
}

bool DeleteFileAt(const std::string& path) {
    return DeleteFileA(path.c_str()) != 0;
}

bool RemoveEmptyFolder(const std::string& path) {
    return RemoveDirectoryA(path.c_str()) != 0;
}

// The temporary-folder seam over Win32: GetTempPathA, GetCurrentProcessId, CreateDirectoryA, DeleteFileA,
// RemoveDirectoryA, and lock files opened without delete sharing.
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

bool RenamePath(const std::string& from, const std::string& to) {
    return MoveFileA(from.c_str(), to.c_str()) != 0;
}

LockHandle HoldLockFile(const std::string& path) {
    // Without FILE_SHARE_DELETE no other handle may delete the file while this one is open.
    HANDLE file = CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    return file == INVALID_HANDLE_VALUE ? kNoLock : reinterpret_cast<LockHandle>(file);
}

void ReleaseLockFile(LockHandle lock, const std::string& path) {
    if (lock == kNoLock)
        return;
    CloseHandle(reinterpret_cast<HANDLE>(lock));
    DeleteFileA(path.c_str());
}

bool TakeAbandonedLockFile(const std::string& path) {
    return DeleteFileA(path.c_str()) != 0;
}

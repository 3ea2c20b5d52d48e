// The temporary-folder seam over POSIX: $TMPDIR (or /tmp), getpid, mkdir, unlink, rmdir, and lock files held with
// flock.
#include "icons/temp_path.h"

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

std::string UserTempFolder() {
    const char* dir = std::getenv("TMPDIR");
    std::string folder = dir != nullptr && dir[0] != '\0' ? dir : "/tmp";
    if (folder.back() != kTempPathSeparator)
        folder += kTempPathSeparator;
    return folder;
}

uint32_t CurrentProcessId() {
    return static_cast<uint32_t>(getpid());
}

void MakeFolder(const std::string& path) {
    (void)mkdir(path.c_str(), 0700);
}

bool DeleteFileAt(const std::string& path) {
    return unlink(path.c_str()) == 0;
}

bool RemoveEmptyFolder(const std::string& path) {
    return rmdir(path.c_str()) == 0;
}

bool RenamePath(const std::string& from, const std::string& to) {
    struct stat info {};
    // rename() would replace an empty folder or a file at the target; MoveFileA refuses, and so does this.
    return lstat(to.c_str(), &info) != 0 && rename(from.c_str(), to.c_str()) == 0;
}

LockHandle HoldLockFile(const std::string& path) {
    const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
        return kNoLock;
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        close(fd);
        return kNoLock;
    }
    return fd;
}

void ReleaseLockFile(LockHandle lock, const std::string& path) {
    if (lock == kNoLock)
        return;
    unlink(path.c_str());
    close(static_cast<int>(lock));
}

bool TakeAbandonedLockFile(const std::string& path) {
    const int fd = open(path.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0)
        return false;
    // A lock is held by an open file of a running process only; the system drops it when the process ends.
    const bool abandoned = flock(fd, LOCK_EX | LOCK_NB) == 0 && unlink(path.c_str()) == 0;
    close(fd);
    return abandoned;
}

// The temporary-folder seam over POSIX: $TMPDIR (or /tmp), getpid, mkdir, unlink, rmdir.
#include "icons/temp_path.h"

#include <cstdlib>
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

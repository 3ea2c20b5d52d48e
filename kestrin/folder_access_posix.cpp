// The search walk's folder seam over POSIX: stat, opendir/readdir, device and inode, canonical paths.
#include "kestrin/folder_access.h"

#include <dirent.h>
#include <filesystem>
#include <sys/stat.h>

namespace {

// "%s/" of the path: the walk's bare folder names (an empty root) are used with a separator appended.
std::string WithSeparator(const std::string& path) {
    return path + kPathSeparator;
}

class DirHolder {
public:
    explicit DirHolder(DIR* dir) : dir_(dir) {}
    ~DirHolder() {
        if (dir_ != nullptr)
            closedir(dir_);
    }
    DirHolder(const DirHolder&) = delete;
    DirHolder& operator=(const DirHolder&) = delete;
    DIR* get() const { return dir_; }

private:
    DIR* dir_;
};

} // namespace

PathKind GetPathKind(const std::string& path) {
    struct stat info {};
    if (path.empty() || stat(path.c_str(), &info) != 0)
        return PathKind::Unknown;
    return S_ISDIR(info.st_mode) ? PathKind::Folder : PathKind::File;
}

bool EnumerateFolder(const std::string& path, const std::function<bool(const FolderEntry&)>& onEntry) {
    const std::string folder = WithSeparator(path);
    DirHolder dir(opendir(folder.c_str()));
    if (dir.get() == nullptr)
        return false;
    while (const dirent* entry = readdir(dir.get())) {
        // Links are followed, as the Windows finder reports a folder link as a folder.
        struct stat info {};
        const std::string full = folder + entry->d_name;
        const bool isFolder = stat(full.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
        if (!onEntry(FolderEntry{entry->d_name, isFolder}))
            break;
    }
    return true;
}

bool GetFolderIdentity(const std::string& path, FolderIdentity& identity) {
    struct stat info {};
    if (stat(WithSeparator(path).c_str(), &info) != 0)
        return false;
    identity.volume = static_cast<uint64_t>(info.st_dev);
    identity.index = static_cast<uint64_t>(info.st_ino);
    return true;
}

std::string ComparablePathForm(const std::string& path) {
    if (path.empty())
        return std::string();
    std::error_code error;
    const std::filesystem::path canonical = std::filesystem::canonical(path, error);
    return error ? std::string() : canonical.string();
}

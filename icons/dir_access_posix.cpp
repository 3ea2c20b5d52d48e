// The directory walk's file-system seam over POSIX: stat, opendir/readdir, device and inode, canonical paths.
#include "icons/dir_access.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

namespace {

// Regular files and folders map to their own kinds; every other mode (character or block device,
// FIFO, socket) is Other. GetPathKind passes in a mode from stat, which follows links, so a link
// is reported as the kind of its target.
PathKind KindOfMode(mode_t mode) {
    if (S_ISREG(mode))
        return PathKind::File;
    if (S_ISDIR(mode))
        return PathKind::Directory;
    return PathKind::Other;
}

// Closes the directory stream on every return from EnumerateDirectory, including the early return
// when onEntry ends the walk. Copying is deleted so closedir runs exactly once.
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

// lstat does not follow the final link, so this answers whether the entry itself is a link. A
// failed lstat counts as not a link.
bool IsSymbolicLink(const std::string& path) {
    struct stat info {};
    return lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode);
}

} // namespace

bool EndsFolderPrefix(char c) {
    return c == '/';
}

// An empty path is rejected before stat. A dangling link fails stat because stat follows it, so it
// comes back Missing.
PathKind GetPathKind(const std::string& path) {
    struct stat info {};
    if (path.empty() || stat(path.c_str(), &info) != 0)
        return PathKind::Missing;
    return KindOfMode(info.st_mode);
}

// stat follows links, so two paths reaching one folder, directly or through a link, give equal
// device and inode. A path naming anything but a folder yields no id.
bool GetDirectoryId(const std::string& path, DirectoryId& id) {
    struct stat info {};
    if (stat(path.c_str(), &info) != 0 || !S_ISDIR(info.st_mode))
        return false;
    id.volume = static_cast<uint64_t>(info.st_dev);
    id.index = static_cast<uint64_t>(info.st_ino);
    return true;
}

bool EnumerateDirectory(const std::string& prefix, const std::function<bool(const DirEntry&)>& onEntry,
                        std::string& error) {
    DirHolder dir(opendir(prefix.c_str()));
    if (dir.get() == nullptr) {
        error = std::strerror(errno);
        return false;
    }
    DirEntry item;
    for (;;) {
        // readdir returns null both at the end and on failure; only errno tells them apart
        // (checked after the loop). It is reset on every pass because the stat calls and onEntry
        // in the body may leave errno set.
        errno = 0;
        const dirent* entry = readdir(dir.get());
        if (entry == nullptr)
            break;
        item.name = entry->d_name;
        // item is reused across entries, so the link flag is cleared each time; every branch below
        // sets kind.
        item.isLink = false;
        // The entry type saves a stat for plain files and folders; links and unknown types are followed.
        switch (entry->d_type) {
        case DT_REG:
            item.kind = PathKind::File;
            break;
        case DT_DIR:
            item.kind = PathKind::Directory;
            break;
        case DT_LNK:
            item.isLink = true;
            item.kind = GetPathKind(prefix + item.name);
            break;
        // Some file systems leave d_type unfilled; the joined path is then checked with both lstat
        // and stat.
        case DT_UNKNOWN:
            item.isLink = IsSymbolicLink(prefix + item.name);
            item.kind = GetPathKind(prefix + item.name);
            break;
        default:
            item.kind = PathKind::Other;
            break;
        }
        // A callback that ends the walk is not a read failure, so this still counts as success.
        if (!onEntry(item))
            return true;
    }
    if (errno != 0) {
        error = std::strerror(errno);
        return false;
    }
    return true;
}

// canonical needs an existing path and resolves links, "." and ".." segments; any error gives the
// empty result.
std::string ComparablePathForm(const std::string& path) {
    if (path.empty())
        return std::string();
    std::error_code error;
    const std::filesystem::path canonical = std::filesystem::canonical(path, error);
    return error ? std::string() : canonical.string();
}

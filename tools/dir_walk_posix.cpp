// POSIX file-system queries for the directory walk: stat, opendir/readdir.
#include "tools/dir_walk.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace {

PathKind KindOfMode(mode_t mode) {
    if (S_ISREG(mode))
        return PathKind::File;
    if (S_ISDIR(mode))
        return PathKind::Directory;
    return PathKind::Other;
}

} // namespace

// stat follows symbolic links, so a link reports its target's kind. Any stat failure, including a
// dangling link or a denied search permission, reads as Missing.
PathKind GetPathKind(const std::string& path) {
    struct stat st;
    if (stat(path.c_str(), &st) != 0)
        return PathKind::Missing;
    return KindOfMode(st.st_mode);
}

// Fails for anything that is not a directory once links are followed, and leaves id untouched
// then.
bool GetDirectoryId(const std::string& path, DirectoryId& id) {
    struct stat st;
    if (stat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
        return false;
    id.volume = static_cast<uint64_t>(st.st_dev);
    id.index = static_cast<uint64_t>(st.st_ino);
    return true;
}

bool ReadDirectory(const std::string& path, std::vector<DirEntry>& entries, std::string& error) {
    entries.clear();
    DIR* dir = opendir(path.c_str());
    if (!dir) {
        error = std::strerror(errno);
        return false;
    }
    for (;;) {
        // errno is cleared before each readdir because a null return means either the end of the
        // stream or an error, and only errno tells them apart.
        errno = 0;
        const dirent* entry = readdir(dir);
        if (!entry)
            break;
        const char* name = entry->d_name;
        if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0)
            continue;
        DirEntry item;
        item.name = name;
        // The entry type saves a stat for plain files and directories; links and unknown types are followed.
        switch (entry->d_type) {
        case DT_REG:
            item.kind = PathKind::File;
            break;
        case DT_DIR:
            item.kind = PathKind::Directory;
            break;
        case DT_LNK:
        case DT_UNKNOWN:
            item.kind = GetPathKind(JoinPath(path, item.name));
            break;
        default:
            item.kind = PathKind::Other;
            break;
        }
        entries.push_back(std::move(item));
    }
    // Saved before closedir, which may itself set errno.
    const int readError = errno;
    closedir(dir);
    if (readError != 0) {
        error = std::strerror(readError);
        // On a read error no partial list is handed back.
        entries.clear();
        return false;
    }
    // std::string compares through char_traits<char>, which orders bytes as unsigned values, so
    // "B" sorts before "a" and bytes above 0x7F sort last.
    std::sort(entries.begin(), entries.end(), [](const DirEntry& a, const DirEntry& b) { return a.name < b.name; });
    return true;
}

std::string JoinPath(const std::string& dir, const std::string& name) {
    // An empty directory yields the bare name rather than "/name", which would point at the root.
    if (dir.empty())
        return name;
    std::string joined = dir;
    if (joined.back() != '/')
        joined += '/';
    joined += name;
    return joined;
}

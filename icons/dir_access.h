// The file-system seam under the directory walk: what a path names, a directory's identity and entries, and the
// form two paths are compared in. Win32: GetFileAttributesA, FindFirstFileA/FindNextFileA,
// GetFileInformationByHandle, GetShortPathNameA; elsewhere POSIX and the C++ library.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#ifdef _WIN32
inline constexpr char kPathSeparator = '\\';
inline constexpr bool kFolderNamesIgnoreCase = true;
#else
inline constexpr char kPathSeparator = '/';
inline constexpr bool kFolderNamesIgnoreCase = false;
#endif

// True when a path ending in c names a folder to which a name can be appended directly: the separator, and on
// Windows also '/' and a drive's ':'.
bool EndsFolderPrefix(char c);

enum class PathKind {
    Missing,   // the attributes cannot be read (no such path, a broken link)
    File,      // a regular file
    Directory, // a folder, also one reached through a link
    Other,     // a device, pipe or socket
};

// What a path names, following links.
PathKind GetPathKind(const std::string& path);

// What makes a folder the same folder whatever path reaches it: volume serial and file index on Windows, device
// and inode elsewhere.
struct DirectoryId {
    uint64_t volume = 0;
    uint64_t index = 0;
    friend bool operator==(const DirectoryId&, const DirectoryId&) = default;
};

// False when the folder cannot be opened.
bool GetDirectoryId(const std::string& path, DirectoryId& id);

struct DirEntry {
    std::string name;
    PathKind kind = PathKind::Other; // following links
    bool isLink = false;             // the entry itself is a symbolic link (a reparse point on Windows)
};

// Calls onEntry for each entry of the folder, "." and ".." included, in the order the file system returns them,
// until onEntry returns false. `prefix` is the folder's path ending where a name is appended (a separator, or a
// drive's colon); Windows enumerates the pattern prefix + "*.*". Hidden and system entries are not filtered. False
// when the folder cannot be read, with the reason in `error`; entries handed over before a failure stay handed
// over. An empty drive root is an empty folder.
bool EnumerateDirectory(const std::string& prefix, const std::function<bool(const DirEntry&)>& onEntry,
                        std::string& error);

// The form two paths are compared in: the short (8.3) path on Windows (at most 259 characters), the canonical
// path elsewhere. Empty when the conversion fails.
std::string ComparablePathForm(const std::string& path);

// The platform seam under the search walk: attributes, folder enumeration, folder identity and the comparable
// (short) form of a path. Win32: GetFileAttributesA, FindFirstFileA, GetFileInformationByHandle,
// GetShortPathNameA; elsewhere POSIX and the C++ library.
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

enum class PathKind {
    Unknown, // the attributes cannot be read (a missing path, or a bare drive letter with its colon)
    File,
    Folder,
};

PathKind GetPathKind(const std::string& path);

struct FolderEntry {
    const char* name; // valid during the callback only
    bool isFolder;
};

// Calls onEntry for each entry of the pattern "<path><sep>*.*" in the order the file system returns them, "."
// and ".." included, until onEntry returns false. Hidden and system entries are not filtered. False when the
// folder cannot be enumerated.
bool EnumerateFolder(const std::string& path, const std::function<bool(const FolderEntry&)>& onEntry);

// What makes a folder the same folder whatever path reaches it: volume and file index on Windows, device and
// inode elsewhere.
struct FolderIdentity {
    uint64_t volume = 0;
    uint64_t index = 0;
    friend bool operator==(const FolderIdentity&, const FolderIdentity&) = default;
};

// False when the folder cannot be opened.
bool GetFolderIdentity(const std::string& path, FolderIdentity& identity);

// The form two paths are compared in: the short (8.3) path on Windows (at most 259 characters), the canonical
// path elsewhere. Empty when the conversion fails.
std::string ComparablePathForm(const std::string& path);

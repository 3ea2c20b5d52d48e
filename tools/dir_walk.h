// File-system queries the tool's directory walk needs, with a POSIX and a Win32 implementation.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#ifdef _WIN32
inline constexpr char kPathSeparator = '\\';
#else
inline constexpr char kPathSeparator = '/';
#endif

enum class PathKind { Missing, File, Directory, Other };

// What a path names, following links. Other covers devices, pipes and sockets.
PathKind GetPathKind(const std::string& path);

// Identifies a directory across the names and links that reach it: device + inode natively, volume serial +
// file index on Windows.
struct DirectoryId {
    uint64_t volume = 0;
    uint64_t index = 0;
    bool operator==(const DirectoryId&) const = default;
};
bool GetDirectoryId(const std::string& path, DirectoryId& id);

struct DirEntry {
    std::string name;
    PathKind kind = PathKind::Other;
};

// The entries of a directory except "." and "..", sorted by name (byte order). False when it cannot be read;
// `error` then says why.
bool ReadDirectory(const std::string& path, std::vector<DirEntry>& entries, std::string& error);

// dir + separator + name, without doubling a separator the directory already ends with.
std::string JoinPath(const std::string& dir, const std::string& name);

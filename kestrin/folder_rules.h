// The folder picker's pure rules: folder-name and typed-path checks, the local-drives label, the steps of a path
// in the folder tree, and what a pick makes of the start folder and of the combo's text.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

inline constexpr std::string_view kBrowseLabel = "Browse...";

// Longest path the browse dialog's buffers hold, without the terminating zero.
inline constexpr size_t kMaxTypedPathLength = 259;

// One path component: not empty, no tab, space or '.' at either end, none of " * / : < > ? \ |.
bool IsValidFolderName(std::string_view name);

enum class FolderPathMode { kCheckOnly, kCreate };

// Results of CreateFolderPath.
inline constexpr int kFolderPathOk = 0;
inline constexpr int kFolderPathInvalid = 1;
inline constexpr int kFolderPathMissing = 2; // does not exist or cannot be created

// What the create mode does to the file system.
struct FolderPathOps {
    std::function<bool(const std::string& folder)> exists;
    std::function<void(const std::string& folder)> create; // failures are noticed through exists
};

// Checks a typed drive-letter path ("X:\folder\folder") one component at a time and, in create mode, creates each
// level, parent first. A trailing separator after a folder makes the path invalid (its folders are created by
// then). The ops are used in create mode only.
int CreateFolderPath(std::string_view path, FolderPathMode mode, const FolderPathOps& ops);

// "Local hard drives (C:;D)" for "CD": every letter but the last followed by ":;". Without local drives the label
// is the pseudo-folder's bare name.
std::string LocalDrivesLabel(std::string_view localDrives);

// One level of a path as the folder tree holds it: the component's text and the path of the folder it names.
struct FolderPathStep {
    std::string label;
    std::string path;
};

// The levels of a path: "D:\Photos\2003" gives (D:, D:\), (Photos, D:\Photos), (2003, D:\Photos\2003). Only
// the first level keeps its trailing separator. An empty path has no levels.
std::vector<FolderPathStep> FolderPathSteps(std::string_view path);

// The start folder a picked item's path stands for: the pseudo-folder for the local-drives item ("Local hard
// drives (C:;D)") or anything else longer than "My Computer" that begins with it, else the path itself.
// "Browse..." is handled by the caller.
std::string StartFolderForPick(std::string_view path);

// True when the combo shows the current item's own label (the local-drives item and "My Computer") rather than
// the start folder.
bool ComboShowsItemLabel(std::string_view label);

// DirWalk: a depth-first folder walk with its caller's rules (entry order, how paths are joined, folders never
// entered, links to folders followed or not, a stop test before every entry, a guard against link loops, a depth
// limit) that hands every entry that is not a folder to a callback. It holds the folders on its current path, and
// the identities of the folders walked only when each folder is to be walked once.
#pragma once

#include "icons/dir_access.h"

#include <cstddef>
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

enum class WalkOrder {
    AsEnumerated, // as the file system returns them; nothing is held but the entry at hand
    Sorted,       // by name in byte order; a folder's entries are read completely first
};

// How an entry's path is formed from its folder's path.
enum class PathJoin {
    AlwaysSeparate,    // "<folder><separator><name>", whatever the folder ends with
    NoDoubleSeparator, // no separator after a folder path that already ends where a name can follow
};

enum class LoopGuard {
    None,     // a folder is entered each time it is reached
    OpenPath, // a folder already open on the current path (reached again through a link) is not entered again
    EachOnce, // a folder already walked by this walker, through any path and from any start, is not entered again
};

enum class WalkProblem {
    NoIdentity, // the folder cannot be opened to learn its identity
    TooDeep,    // the folder lies below the depth limit
    Unreadable, // the folder's entries cannot be read; the detail says why
};

struct DirWalkOptions {
    WalkOrder order = WalkOrder::AsEnumerated;
    PathJoin join = PathJoin::AlwaysSeparate;
    LoopGuard loopGuard = LoopGuard::OpenPath;
    // With a loop guard, a folder whose identity cannot be read is walked anyway (outside the guard) instead of
    // being reported as NoIdentity and left out.
    bool walkUnidentified = false;
    // False: a folder entry that is itself a link is passed over silently (start folders are followed anyway).
    bool followFolderLinks = true;
    // Folders open at once, the start folder included; a folder deeper than this is reported as TooDeep.
    size_t maxDepth = 256;
    // Asked for every folder, start folders included; true -> the folder is silently not entered.
    std::function<bool(const std::string& folder)> skipFolder;
    // With a loop guard, asked with the identity of every folder whose identity is read (after skipFolder); true ->
    // the folder is silently not entered.
    std::function<bool(const DirectoryId& id)> skipIdentity;
    // Asked before every entry, "." and ".." included; true ends the whole walk at once.
    std::function<bool()> stopRequested;
    // Every entry that is not a folder: its path and the entry (its kind follows links; Missing for a broken one).
    std::function<void(const std::string& path, const DirEntry& entry)> onFile;
    // A folder that cannot be walked; none -> such folders are passed over silently.
    std::function<void(const std::string& folder, WalkProblem problem, const std::string& detail)> onProblem;
};

enum class WalkResult {
    Walked,     // the folder was walked, or could not be and was passed over or reported
    NotAFolder, // the path names an existing file (or device); nothing was walked
    Stopped,    // the stop test ended the walk, now or in an earlier call
};

class DirWalk {
public:
    explicit DirWalk(DirWalkOptions options);

    // Walks one folder depth-first: each subfolder completely before the next entry of its parent. A path whose
    // attributes cannot be read (a bare drive "C:", a missing path) is tried as a folder.
    WalkResult Walk(const std::string& folder);

    bool Stopped() const { return stopped_; }

    // The path of `name` inside `folder` under a join rule.
    static std::string JoinPath(const std::string& folder, const std::string& name, PathJoin join);

private:
    void WalkFolder(const std::string& folder);
    // Hands one entry on (recursing into folders); false when the walk has stopped.
    bool VisitEntry(const std::string& prefix, const DirEntry& entry);
    void Report(const std::string& folder, WalkProblem problem, const std::string& detail = {}) const;

    DirWalkOptions options_;
    std::vector<DirectoryId> openFolders_;
    std::set<std::pair<uint64_t, uint64_t>> walkedFolders_; // with EachOnce: every folder entered so far
    size_t depth_ = 0;
    bool stopped_ = false;
};

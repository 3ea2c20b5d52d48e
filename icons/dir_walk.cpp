// The depth-first folder walk over the file-system seam.
#include "icons/dir_walk.h"

#include <algorithm>
#include <utility>

namespace {

// Both dot entries are passed over by VisitEntry, so the walk never re-enters the folder itself or
// climbs to its parent.
bool IsDotEntry(const std::string& name) {
    return name == "." || name == "..";
}

// The folder's path ending where a name is appended.
std::string FolderPrefix(const std::string& folder, PathJoin join) {
    // With NoDoubleSeparator, "C:\" and "C:" stay as they are, and an empty folder stays empty, so
    // names are resolved relative to the current folder. Otherwise a separator is always added:
    // "/tmp" becomes "/tmp/", "/tmp/" becomes "/tmp//", and "" becomes "/", the POSIX root.
    if (join == PathJoin::NoDoubleSeparator && (folder.empty() || EndsFolderPrefix(folder.back())))
        return folder;
    return folder + kPathSeparator;
}

// The path whose identity is that of the folder enumerated through the prefix: the folder itself, unless the
// separator appended changes which folder is meant (the empty path of the root, a drive's "C:" for its root).
std::string IdentityPath(const std::string& folder, const std::string& prefix) {
    // For example, folder "C:" with prefix "C:\" gives "C:\", and folder "" with prefix "/" gives
    // "/". When the prefix added nothing ("C:" under NoDoubleSeparator), the folder path itself is
    // used.
    if (folder.empty() || (folder.back() == ':' && prefix.size() > folder.size()))
        return prefix;
    return folder;
}

} // namespace

DirWalk::DirWalk(DirWalkOptions options) : options_(std::move(options)) {}

std::string DirWalk::JoinPath(const std::string& folder, const std::string& name, PathJoin join) {
    return FolderPrefix(folder, join) + name;
}

// Once stopped, the walker stays stopped, and every later call returns at once. Missing paths fall
// through and are tried as folders.
WalkResult DirWalk::Walk(const std::string& folder) {
    if (stopped_)
        return WalkResult::Stopped;
    const PathKind kind = GetPathKind(folder);
    if (kind == PathKind::File || kind == PathKind::Other)
        return WalkResult::NotAFolder;
    WalkFolder(folder);
    return stopped_ ? WalkResult::Stopped : WalkResult::Walked;
}

// Checks run in order: skipFolder, then identity (skipIdentity, the open-path cycle test, the
// EachOnce set), then depth. Under EachOnce a folder is recorded before the depth check, so a
// folder reported TooDeep is not tried again through another path.
void DirWalk::WalkFolder(const std::string& folder) {
    if (options_.skipFolder && options_.skipFolder(folder))
        return;
    const std::string prefix = FolderPrefix(folder, options_.join);

    DirectoryId id;
    bool guarded = false;
    if (options_.loopGuard != LoopGuard::None) {
        if (GetDirectoryId(IdentityPath(folder, prefix), id)) {
            if (options_.skipIdentity && options_.skipIdentity(id))
                return;
            // Already open on the current path: a link cycle (symlink, junction, /proc/self/root under Wine).
            if (std::find(openFolders_.begin(), openFolders_.end(), id) != openFolders_.end())
                return;
            if (options_.loopGuard == LoopGuard::EachOnce && !walkedFolders_.emplace(id.volume, id.index).second)
                return;
            // Only folders whose identity was read are pushed, so the push and pop below stay
            // paired.
            guarded = true;
        } else if (!options_.walkUnidentified) {
            Report(folder, WalkProblem::NoIdentity);
            return;
        }
    }
    // depth_ counts folders currently open. The start folder is tested at 0, so maxDepth 256
    // allows 256 nested levels, and maxDepth 0 reports even the start folder as TooDeep.
    if (depth_ >= options_.maxDepth) {
        Report(folder, WalkProblem::TooDeep);
        return;
    }

    if (guarded)
        openFolders_.push_back(id);
    ++depth_;
    std::string error;
    bool read = false;
    // Subfolders are walked from inside the enumeration callback, so each ancestor's directory
    // handle stays open during the recursion. A false return from VisitEntry ends that
    // enumeration.
    if (options_.order == WalkOrder::AsEnumerated) {
        read = EnumerateDirectory(
            prefix, [&](const DirEntry& entry) { return VisitEntry(prefix, entry); }, error);
    } else {
        // Entries are sorted by byte order, so "B" comes before "a". The enumeration finishes
        // before any recursion. When the read fails, entries already collected are not visited.
        std::vector<DirEntry> entries;
        read = EnumerateDirectory(
            prefix,
            [&entries](const DirEntry& entry) {
                entries.push_back(entry);
                return true;
            },
            error);
        if (read) {
            std::sort(entries.begin(), entries.end(),
                      [](const DirEntry& a, const DirEntry& b) { return a.name < b.name; });
            for (const DirEntry& entry : entries) {
                if (!VisitEntry(prefix, entry))
                    break;
            }
        }
    }
    // Depth and the open-path guard are restored whether or not the read succeeded. A failure
    // after the stop test has fired is not reported.
    --depth_;
    if (guarded)
        openFolders_.pop_back();
    if (!read && !stopped_)
        Report(folder, WalkProblem::Unreadable, error);
}

// The stop test runs before the dot check, so it is asked for "." and ".." too. Every entry that
// is not a folder (File, Other or Missing) goes to onFile.
bool DirWalk::VisitEntry(const std::string& prefix, const DirEntry& entry) {
    if (options_.stopRequested && options_.stopRequested()) {
        stopped_ = true;
        return false;
    }
    if (IsDotEntry(entry.name))
        return true;
    const std::string path = prefix + entry.name;
    if (entry.kind == PathKind::Directory) {
        if (entry.isLink && !options_.followFolderLinks)
            return true;
        WalkFolder(path);
        return !stopped_;
    }
    if (options_.onFile)
        options_.onFile(path, entry);
    return true;
}

void DirWalk::Report(const std::string& folder, WalkProblem problem, const std::string& detail) const {
    if (options_.onProblem)
        options_.onProblem(folder, problem, detail);
}

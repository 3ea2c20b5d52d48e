// The search's folder walk: start-folder expansion, the folders never entered, and a depth-first walk that hands
// every wanted file to a callback and ends at once when a stop is requested.
#pragma once

#include "icons/dir_walk.h"
#include "kestrin/filter_settings.h"

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

inline constexpr std::string_view kLocalHardDrives = "Local hard drives";
inline constexpr std::string_view kMyComputer = "My Computer";

// The folders one search starts from: each drive letter with its colon for the two pseudo-folders (compared
// ignoring case), otherwise the folder with one trailing separator dropped.
std::vector<std::string> ExpandStartFolder(std::string_view startFolder, std::string_view localDrives,
                                           std::string_view allDrives);

// True when the two folder paths, each with one trailing separator dropped, have equal comparable forms (ignoring
// case on Windows). Two paths that both fail to convert compare equal.
bool IsSameFolder(const std::string& a, const std::string& b);

// The folders a search never enters: the search library, this process's temporary icon folder and the shared
// temporary folder of all processes that holds it. Creates them as their getters do.
std::vector<std::string> SearchSkippedFolders();

enum class SearchOutcome { Finished, Stopped };

// How a walk takes its folders. The defaults are Kestrin's: entries as enumerated, "%s\%s" paths, links to folders
// followed, each folder walked once (a folder reached again through another link is skipped like a loop, under
// the path reached first). The command-line search sorts, joins without doubled separators and passes links to
// folders over, or follows them walking each folder once.
struct SearchWalkStyle {
    WalkOrder order = WalkOrder::AsEnumerated;
    PathJoin join = PathJoin::AlwaysSeparate;
    bool followFolderLinks = true;
    bool eachFolderOnce = true;
    // Files with this extension are taken as modules besides those the filters pass; empty -> none.
    std::string_view extraExtension;
    // Folders that cannot be walked; none -> passed over silently, as Kestrin does.
    std::function<void(const std::string& folder, WalkProblem problem, const std::string& detail)> onProblem;
};

// One run of the walk over the core's folder walk in a style (Kestrin's by default), the skipped folders silently
// left out, and every file the filters accept handed over. Holds the identities of the folders on the current path
// (and of every folder walked when each is walked once), never a list of files.
class SearchWalk {
public:
    using StopTest = std::function<bool()>;
    using FileFound = std::function<void(const std::string& path, int isIconFile)>;

    // Paths deeper than this cannot be opened through the ANSI functions anyway; the limit keeps the stack bounded.
    static constexpr size_t kMaxFolderDepth = 256;

    // The stop test is asked before every directory entry; the filters are read live for each file.
    SearchWalk(const std::vector<std::string>& skippedFolders, StopTest stopRequested, FileFound onFile,
               const FilterSettings& filters = g_filterSettings, const SearchWalkStyle& style = {});
    SearchWalk(const SearchWalk&) = delete;
    SearchWalk& operator=(const SearchWalk&) = delete;

    // Walks each start folder in turn; Stopped as soon as the stop test answers true, with nothing visited after.
    SearchOutcome Run(const std::vector<std::string>& startFolders);

    // Walks one folder depth-first. 0 when the path names an existing file (nothing is walked), otherwise 1.
    int SearchFolder(const std::string& path);

    bool Stopped() const { return walk_.Stopped(); }

private:
    // The path test, for the skipped folders whose identity could not be read.
    bool IsSkipped(const std::string& path) const;

    std::vector<std::string> skippedForms_;
    // The identities of the skipped folders, read once when the walk is made.
    std::vector<DirectoryId> skippedIds_;
    DirWalk walk_;
};

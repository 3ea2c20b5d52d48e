// The search's folder walk: start folders, the folders never entered, and the core walk with the search's rules.
#include "kestrin/search_walk.h"

#include "base/ascii_text.h"
#include "icons/temp_cache.h"
#include "kestrin/library_index.h"

#include <algorithm>
#include <utility>

namespace {

std::string DropTrailingSeparator(std::string path) {
    if (!path.empty() && path.back() == kPathSeparator)
        path.pop_back();
    return path;
}

std::string FolderForm(const std::string& path) {
    return ComparablePathForm(DropTrailingSeparator(path));
}

bool SameForm(const std::string& a, const std::string& b) {
    return kFolderNamesIgnoreCase ? EqualsIgnoreCase(a, b) : a == b;
}

void AddDriveFolders(std::vector<std::string>& folders, std::string_view letters) {
    for (char letter : letters)
        folders.push_back(std::string{letter, ':'});
}

} // namespace

std::vector<std::string> ExpandStartFolder(std::string_view startFolder, std::string_view localDrives,
                                           std::string_view allDrives) {
    std::vector<std::string> folders;
    if (EqualsIgnoreCase(startFolder, kLocalHardDrives)) {
        AddDriveFolders(folders, localDrives);
    } else if (EqualsIgnoreCase(startFolder, kMyComputer)) {
        AddDriveFolders(folders, allDrives);
    } else {
        folders.push_back(DropTrailingSeparator(std::string(startFolder)));
    }
    return folders;
}

bool IsSameFolder(const std::string& a, const std::string& b) {
    return SameForm(FolderForm(a), FolderForm(b));
}

std::vector<std::string> SearchSkippedFolders() {
    return {GetLibraryFolder(), GetTempIconFolder(), GetTempIconParentFolder()};
}

SearchWalk::SearchWalk(const std::vector<std::string>& skippedFolders, StopTest stopRequested, FileFound onFile,
                       const FilterSettings& filters, const SearchWalkStyle& style)
    : walk_([&] {
          DirWalkOptions options;
          options.order = style.order;
          options.join = style.join;
          options.followFolderLinks = style.followFolderLinks;
          options.loopGuard = style.eachFolderOnce ? LoopGuard::EachOnce : LoopGuard::OpenPath;
          // A folder that cannot be opened may still be enumerated; the enumeration decides.
          options.walkUnidentified = true;
          options.maxDepth = kMaxFolderDepth;
          options.skipFolder = [this](const std::string& folder) { return IsSkipped(folder); };
          options.skipIdentity = [this](const DirectoryId& id) {
              return std::find(skippedIds_.begin(), skippedIds_.end(), id) != skippedIds_.end();
          };
          options.stopRequested = std::move(stopRequested);
          options.onProblem = style.onProblem;
          options.onFile = [&filters, extra = style.extraExtension, onFile = std::move(onFile)](const std::string& path,
                                                                                                const DirEntry&) {
              int isIconFile = 0;
              const bool taken =
                  filters.AcceptsFile(path, &isIconFile) || (!extra.empty() && IsExtension(PathExtension(path), extra));
              if (taken && onFile)
                  onFile(path, isIconFile);
          };
          return options;
      }()) {
    for (const std::string& folder : skippedFolders) {
        // The walk reads every folder's identity anyway: comparing it costs nothing, where the short path form reads
        // every folder of the path under Wine. The path test stays for a folder whose identity cannot be read.
        DirectoryId id;
        if (GetDirectoryId(DropTrailingSeparator(folder), id)) {
            skippedIds_.push_back(id);
            continue;
        }
        // A folder that does not exist cannot be met; its empty form would match every path that fails to convert.
        std::string form = FolderForm(folder);
        if (!form.empty())
            skippedForms_.push_back(std::move(form));
    }
}

SearchOutcome SearchWalk::Run(const std::vector<std::string>& startFolders) {
    for (const std::string& folder : startFolders) {
        if (walk_.Walk(folder) == WalkResult::Stopped)
            return SearchOutcome::Stopped;
    }
    return SearchOutcome::Finished;
}

bool SearchWalk::IsSkipped(const std::string& path) const {
    if (skippedForms_.empty())
        return false;
    const std::string form = FolderForm(path);
    return std::any_of(skippedForms_.begin(), skippedForms_.end(),
                       [&](const std::string& skipped) { return SameForm(form, skipped); });
}

int SearchWalk::SearchFolder(const std::string& path) {
    return walk_.Walk(path) == WalkResult::NotAFolder ? 0 : 1;
}

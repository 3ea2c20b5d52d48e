// The search's folder walk over the folder seam.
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
                       const FilterSettings& filters)
    : stopRequested_(std::move(stopRequested)), onFile_(std::move(onFile)), filters_(filters) {
    for (const std::string& folder : skippedFolders) {
        // A folder that does not exist cannot be met; its empty form would match every path that fails to convert.
        std::string form = FolderForm(folder);
        if (!form.empty())
            skippedForms_.push_back(std::move(form));
    }
}

SearchOutcome SearchWalk::Run(const std::vector<std::string>& startFolders) {
    for (const std::string& folder : startFolders) {
        SearchFolder(folder);
        if (stopped_)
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
    if (stopped_)
        return 1;
    // Attributes that cannot be read (a bare "C:") are no reason to give up: the enumeration decides.
    if (GetPathKind(path) == PathKind::File)
        return 0;
    if (IsSkipped(path) || depth_ >= kMaxFolderDepth)
        return 1;

    // A folder already open on the current path is a link cycle (symlink, junction, /proc/self/root under Wine).
    FolderIdentity identity;
    const bool known = GetFolderIdentity(path, identity);
    if (known && std::find(openFolders_.begin(), openFolders_.end(), identity) != openFolders_.end())
        return 1;
    if (known)
        openFolders_.push_back(identity);
    ++depth_;

    EnumerateFolder(path, [&](const FolderEntry& entry) {
        if (stopRequested_ && stopRequested_()) {
            stopped_ = true;
            return false;
        }
        const std::string_view name = entry.name;
        if (name == "." || name == "..")
            return true;
        std::string full = path;
        full += kPathSeparator;
        full += name;
        if (entry.isFolder) {
            SearchFolder(full);
            return !stopped_;
        }
        int isIconFile = 0;
        if (filters_.AcceptsFile(full, &isIconFile) && onFile_)
            onFile_(full, isIconFile);
        return true;
    });

    --depth_;
    if (known)
        openFolders_.pop_back();
    return 1;
}

// The folder picker's pure rules: folder-name and typed-path checks, labels, path steps and pick results.
#include "kestrin/folder_rules.h"

#include "kestrin/search_walk.h"

namespace {

bool IsAsciiLetter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// True only when text is strictly longer than prefix and begins with it, so a text equal to the
// prefix gives false.
bool StartsLonger(std::string_view text, std::string_view prefix) {
    return text.size() > prefix.size() && text.substr(0, prefix.size()) == prefix;
}

} // namespace

bool IsValidFolderName(std::string_view name) {
    if (name.empty())
        return false;
    constexpr std::string_view kEdgeChars = "\t .";
    if (kEdgeChars.find(name.front()) != std::string_view::npos ||
        kEdgeChars.find(name.back()) != std::string_view::npos)
        return false;
    return name.find_first_of("\"*/:<>?\\|") == std::string_view::npos;
}

int CreateFolderPath(std::string_view path, FolderPathMode mode, const FolderPathOps& ops) {
    // A typed path needs at least the drive root "X:\" (three characters) and at most
    // kMaxTypedPathLength characters.
    if (path.size() <= 2 || path.size() > kMaxTypedPathLength || !IsAsciiLetter(path[0]) || path[1] != ':' ||
        path[2] != '\\')
        return kFolderPathInvalid;
    const bool create = mode == FolderPathMode::kCreate;
    // The bare root is accepted in check mode without touching the file system; create mode only
    // asks whether it exists.
    if (path.size() == 3) {
        if (!create)
            return kFolderPathOk;
        return ops.exists(std::string(path)) ? kFolderPathOk : kFolderPathMissing;
    }
    // Each pass consumes one component and its separator, so the walk ends after at most size() passes.
    size_t start = 3;
    while (start < path.size()) {
        const size_t separator = path.find('\\', start);
        const size_t end = separator == std::string_view::npos ? path.size() : separator;
        // An empty component from a doubled separator fails here, so "C:\\a" is invalid.
        if (!IsValidFolderName(path.substr(start, end - start)))
            return kFolderPathInvalid;
        if (create) {
            const std::string folder(path.substr(0, end));
            // The create call's result is ignored; the exists check after it decides whether this
            // level counts as made.
            ops.create(folder);
            if (!ops.exists(folder))
                return kFolderPathMissing;
        }
        if (separator == std::string_view::npos)
            return kFolderPathOk;
        start = separator + 1;
    }
    // Reached only after a trailing separator, e.g. "C:\a\": "a" is checked (and created), start
    // becomes 5, which equals size(), and the loop ends.
    return kFolderPathInvalid;
}

std::string LocalDrivesLabel(std::string_view localDrives) {
    std::string label(kLocalHardDrives);
    if (localDrives.empty())
        return label;
    label += " (";
    // Every letter but the last gets ":;", e.g. "CD" adds "C:;" here, then 'D' below, giving
    // "(C:;D)".
    for (size_t i = 0; i + 1 < localDrives.size(); ++i) {
        label += localDrives[i];
        label += ":;";
    }
    label += localDrives.back();
    label += ')';
    return label;
}

std::vector<FolderPathStep> FolderPathSteps(std::string_view path) {
    std::vector<FolderPathStep> steps;
    if (path.empty())
        return steps;
    std::string whole(path);
    // With a separator always at the end, find never returns npos inside the loop.
    if (whole.back() != '\\')
        whole += '\\';
    std::string running;
    size_t start = 0;
    while (start < whole.size()) {
        const size_t separator = whole.find('\\', start);
        const std::string component = whole.substr(start, separator - start);
        running += component;
        running += '\\';
        std::string stepPath = running;
        // Only the first step keeps its separator: "D:\Photos" gives "D:\", then "D:\Photos\"
        // trimmed to "D:\Photos".
        if (!steps.empty())
            stepPath.pop_back();
        steps.push_back({component, std::move(stepPath)});
        start = separator + 1;
    }
    return steps;
}

std::string StartFolderForPick(std::string_view path) {
    if (StartsLonger(path, kLocalHardDrives))
        return std::string(kLocalHardDrives);
    if (StartsLonger(path, kMyComputer))
        return std::string(kMyComputer);
    return std::string(path);
}

bool ComboShowsItemLabel(std::string_view label) {
    // A bare local-drives label, made when there are no local drives, is not longer than the name,
    // so it gives false.
    return StartsLonger(label, kLocalHardDrives) || label == kMyComputer;
}

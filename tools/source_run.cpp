// Reading the tool's sources: icon files, module groups and walked folders, with failures and progress.
#include "tools/source_run.h"

#include "base/ascii_text.h"
#include "icons/ico_file.h"
#include "icons/module_resources.h"
#include "icons/source_types.h"

#include <algorithm>
#include <utility>

namespace {

// Deeper trees are reported rather than walked; real trees stay far below this.
constexpr size_t kMaxWalkDepth = 256;

// Trailing separators are dropped before comparing, so "C:\tmp\\" and "C:\tmp" give the same form
// when the separator is a backslash. "C:\" stays whole, and so does a lone separator, because of
// the size check.
std::string FolderForm(std::string folder) {
    // A drive root keeps its separator: "C:" alone names the drive's current folder.
    while (folder.size() > 1 && folder.back() == kPathSeparator && folder[folder.size() - 2] != ':')
        folder.pop_back();
    return ComparablePathForm(folder);
}

bool SameForm(const std::string& a, const std::string& b) {
    // Case is ignored only where folder names ignore case, so on other systems two forms must
    // match byte for byte.
    return kFolderNamesIgnoreCase ? EqualsIgnoreCase(a, b) : a == b;
}

} // namespace

bool IsIconFileName(std::string_view path) {
    // Only the extension is looked at. Whether the file exists or can be read is found out when it
    // is read.
    return IsIconFileExtension(FileNameExtension(path));
}

bool IsListedFileName(std::string_view path) {
    const std::string_view extension = FileNameExtension(path);
    // .mun is taken in addition to the source extensions that IsSourceExtension accepts.
    return IsSourceExtension(extension) || IsExtension(extension, kResourceModuleExtension);
}

std::string_view PathFileName(std::string_view path) {
    // The scan runs back to the last character that ends a folder prefix. A path ending in one
    // gives an empty name, and a path with none gives the whole path.
    size_t start = path.size();
    while (start > 0 && !EndsFolderPrefix(path[start - 1]))
        --start;
    return path.substr(start);
}

bool WantProgress(bool stdoutIsTerminal, bool stderrIsTerminal, bool printsToStdout) {
    // For example, "list > file" on a terminal gives stdout false and stderr true, so the line is
    // shown. When both are terminals and the command prints to stdout, it is not, so it cannot
    // break into the listing.
    return stderrIsTerminal && (!printsToStdout || !stdoutIsTerminal);
}

void Progress::Update(size_t files, size_t images) {
    if (!enabled_)
        return;
    using namespace std::chrono;
    const steady_clock::time_point now = steady_clock::now();
    // Small inputs finish before the first line; after that the line is rewritten a few times a second.
    if (now - start_ < milliseconds(500) || (shown_ && now - last_ < milliseconds(100)))
        return;
    // last_ moves only when a line is actually written, so skipped updates do not push the next
    // one back.
    last_ = now;
    char line[96];
    const int length = std::snprintf(line, sizeof line, "\r%zu files read, %zu images", files, images);
    if (length <= 0)
        return;
    std::fputs(line, stream_);
    std::fflush(stream_);
    // The widest line written is kept, so Finish blanks all of it.
    width_ = std::max(width_, static_cast<size_t>(length));
    shown_ = true;
}

void Progress::Finish() {
    if (!shown_)
        return;
    // The line is overwritten with width_ blanks and the cursor returned to its start; a width of
    // 30 writes "\r", 30 spaces and "\r".
    std::fprintf(stream_, "\r%*s\r", static_cast<int>(width_), "");
    std::fflush(stream_);
    // Clearing shown_ lets a later Update draw the line again after an error message has been
    // printed.
    shown_ = false;
}

// The walk is configured by a lambda in the initializer. It reads options_, which is declared
// before walk_ and so is already set. Its callbacks read skippedForms_, filled in the body, which
// is done before any walk can start.
SourceRun::SourceRun(SetFound onSet, std::FILE* err, SourceWalkOptions options, Progress* progress)
    : onSet_(std::move(onSet)), err_(err), options_(std::move(options)), progress_(progress), walk_([this] {
          DirWalkOptions walk;
          walk.order = WalkOrder::Sorted;
          walk.join = PathJoin::NoDoubleSeparator;
          walk.followFolderLinks = options_.followFolderLinks;
          // With links followed, each folder is walked once; otherwise the OpenPath guard is used.
          walk.loopGuard = options_.followFolderLinks ? LoopGuard::EachOnce : LoopGuard::OpenPath;
          walk.maxDepth = kMaxWalkDepth;
          walk.skipFolder = [this](const std::string& folder) { return IsSkipped(folder); };
          // Only regular files with a listed extension are read; entries of any other kind are
          // passed over.
          walk.onFile = [this](const std::string& path, const DirEntry& entry) {
              if (entry.kind == PathKind::File && IsListedFileName(entry.name))
                  ReadFile(path);
          };
          walk.onProblem = [this](const std::string& folder, WalkProblem problem, const std::string& detail) {
              switch (problem) {
              case WalkProblem::NoIdentity:
                  Fail(folder, "cannot read directory");
                  break;
              case WalkProblem::TooDeep:
                  Fail(folder, "directory tree too deep");
                  break;
              case WalkProblem::Unreadable:
                  Fail(folder, "cannot read directory: " + detail);
                  break;
              }
          };
          return walk;
      }()) {
    // Skipped folders are put in their comparable form once, here, rather than on every check.
    // Empty forms are dropped.
    for (const std::string& folder : options_.skippedFolders) {
        std::string form = FolderForm(folder);
        if (!form.empty())
            skippedForms_.push_back(std::move(form));
    }
}

void SourceRun::ReadPath(const std::string& path) {
    switch (GetPathKind(path)) {
    case PathKind::Missing:
        Fail(path, "no such file");
        break;
    case PathKind::Directory:
        // A directory argument that is a skipped folder is reported rather than walked; every
        // other directory is walked.
        if (IsSkipped(path))
            Fail(path, "is the output directory, which is not walked");
        else
            walk_.Walk(path);
        break;
    case PathKind::File:
        ReadFile(path);
        break;
    case PathKind::Other:
        Fail(path, "not a regular file");
        break;
    }
}

void SourceRun::ReadFile(const std::string& path) {
    // Every attempt counts as a file read, including those that fail below.
    Advance();
    if (IsIconFileName(path)) {
        IconSetPtr set = ReadIconFile(path.c_str());
        if (!set) {
            // The path kind is checked again so that a file that vanished after the walk listed it
            // is reported as missing, not as unreadable.
            Fail(path, GetPathKind(path) == PathKind::Missing ? "no such file" : "cannot read icon file");
            return;
        }
        onSet_(path, "-", *set);
        return;
    }
    std::unique_ptr<ModuleResources> module = ModuleResources::Open(path.c_str());
    if (!module) {
        Fail(path, GetPathKind(path) == PathKind::Missing ? "no such file" : "not a module");
        return;
    }
    std::vector<ResourceName> names;
    // When the group names cannot be enumerated, the module is passed over without a message, and
    // the status is unchanged.
    if (!module->EnumGroupIconNames(names))
        return;
    for (const ResourceName& name : names) {
        IconSetPtr set = ReadIconGroup(*module, path.c_str(), name);
        const std::string label = name.GroupLabel();
        if (!set) {
            // A group that cannot be read is reported, and the module's remaining groups are still
            // read.
            Fail(path, "cannot read group " + label);
            continue;
        }
        onSet_(path, label, *set);
    }
}

void SourceRun::Fail(const std::string& path, const std::string& why) {
    // The progress line is cleared first so the message starts at the beginning of a clean line.
    if (progress_ != nullptr)
        progress_->Finish();
    std::fprintf(err_, "icontool: %s: %s\n", path.c_str(), why.c_str());
    status_ = 1;
}

void SourceRun::CountImages(size_t images) {
    // The total only grows here; it appears on the progress line at the next Advance.
    images_ += images;
}

bool SourceRun::IsSkipped(const std::string& folder) const {
    // When nothing is skipped, the path is not converted to its comparable form at all.
    if (skippedForms_.empty())
        return false;
    const std::string form = FolderForm(folder);
    return std::any_of(skippedForms_.begin(), skippedForms_.end(),
                       [&](const std::string& skipped) { return SameForm(form, skipped); });
}

void SourceRun::Advance() {
    ++files_;
    // The line shows the file count including the current file, and the images counted up to the
    // previous one.
    if (progress_ != nullptr)
        progress_->Update(files_, images_);
}

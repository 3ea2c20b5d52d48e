// The `list` command: reads icon files and module icon groups one file at a time and prints one line per image.
#include "tools/list_command.h"

#include "icons/dir_walk.h"
#include "icons/ico_file.h"
#include "icons/icon_set.h"
#include "icons/module_resources.h"
#include "icons/source_types.h"

#include <algorithm>
#include <charconv>
#include <span>

namespace {

// Deeper trees are reported rather than walked; real trees stay far below this.
constexpr size_t kMaxWalkDepth = 256;

class ListRun {
public:
    ListRun(std::FILE* out, std::FILE* err) : out_(out), err_(err), walk_(WalkOptions()) {}

    void ListPath(const std::string& path) {
        switch (GetPathKind(path)) {
        case PathKind::Missing:
            Fail(path, "no such file");
            break;
        case PathKind::Directory:
            walk_.Walk(path);
            break;
        case PathKind::File:
            ListFile(path);
            break;
        case PathKind::Other:
            Fail(path, "not a regular file");
            break;
        }
    }

    int Finish() {
        if (std::fflush(out_) != 0 || std::ferror(out_)) {
            std::fputs("icontool: cannot write the listing\n", err_);
            status_ = 1;
        }
        return status_;
    }

private:
    // Sorted entries, paths without doubled separators, folders on the current path not entered again, and
    // every folder that cannot be walked reported.
    DirWalkOptions WalkOptions() {
        DirWalkOptions options;
        options.order = WalkOrder::Sorted;
        options.join = PathJoin::NoDoubleSeparator;
        options.loopGuard = LoopGuard::OpenPath;
        options.maxDepth = kMaxWalkDepth;
        options.onFile = [this](const std::string& path, const DirEntry& entry) {
            if (entry.kind == PathKind::File && IsListedFileName(entry.name))
                ListFile(path);
        };
        options.onProblem = [this](const std::string& folder, WalkProblem problem, const std::string& detail) {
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
        return options;
    }

    void ListFile(const std::string& path) {
        if (IsIconFileName(path)) {
            IconSetPtr set = ReadIconFile(path.c_str());
            if (!set) {
                Fail(path, GetPathKind(path) == PathKind::Missing ? "no such file" : "cannot read icon file");
                return;
            }
            PrintImages(path, "-", *set);
            return;
        }
        std::unique_ptr<ModuleResources> module = ModuleResources::Open(path.c_str());
        if (!module) {
            Fail(path, GetPathKind(path) == PathKind::Missing ? "no such file" : "not a module");
            return;
        }
        std::vector<ResourceName> names;
        if (!module->EnumGroupIconNames(names))
            return;
        for (const ResourceName& name : names) {
            IconSetPtr set = ReadIconGroup(*module, path.c_str(), name);
            const std::string label = name.GroupLabel();
            if (!set) {
                Fail(path, "cannot read group " + label);
                continue;
            }
            PrintImages(path, label, *set);
        }
    }

    void PrintImages(const std::string& path, std::string_view label, const IconSet& set) {
        const size_t count = std::min<size_t>(set.count, set.images.size());
        for (size_t i = 0; i < count; ++i) {
            const IconImageInfo& image = set.images[i];
            const std::span<const uint8_t> block(image.bits, image.bits ? image.byteCount : 0);
            line_.assign(path);
            line_ += '\t';
            line_ += label;
            AppendField(i);
            AppendField(image.width);
            AppendField(image.height);
            AppendField(image.bitDepth);
            AppendField(image.byteCount);
            line_ += DetectImageFormat(block) == ImageFormat::Png ? "\tpng\n" : "\tbmp\n";
            std::fwrite(line_.data(), 1, line_.size(), out_);
        }
    }

    void AppendField(uint64_t value) {
        char digits[24];
        const auto result = std::to_chars(digits, digits + sizeof digits, value);
        line_ += '\t';
        line_.append(digits, result.ptr);
    }

    void Fail(const std::string& path, const std::string& why) {
        std::fprintf(err_, "icontool: %s: %s\n", path.c_str(), why.c_str());
        status_ = 1;
    }

    std::FILE* out_;
    std::FILE* err_;
    int status_ = 0;
    DirWalk walk_;
    std::string line_;
};

} // namespace

bool IsIconFileName(std::string_view path) {
    return IsIconFileExtension(FileNameExtension(path));
}

bool IsListedFileName(std::string_view path) {
    return IsSourceExtension(FileNameExtension(path));
}

int RunListCommand(const std::vector<std::string>& paths, std::FILE* out, std::FILE* err) {
    ListRun run(out, err);
    for (const std::string& path : paths)
        run.ListPath(path);
    return run.Finish();
}

// The `extract` command: groups, icon files and images written as .ico and .png files under unique, safe names.
#include "tools/extract_command.h"

#include "base/ascii_text.h"
#include "icons/file_io.h"
#include "icons/ico_file.h"
#include "icons/temp_path.h"
#include "tools/bitmap_png.h"
#include "tools/list_command.h"

#include <algorithm>
#include <array>
#include <utility>

namespace {

// Stems are cut here so that folder + name + suffix stays far below the usual 255-byte name limit.
constexpr size_t kMaxStem = 200;

// True for the device names whatever their case: CON, PRN, AUX, NUL, and COM or LPT followed by
// one digit from 1 to 9. "com0" and "COM10" are not reserved.
bool IsReservedDeviceName(std::string_view base) {
    static constexpr std::array<std::string_view, 4> kPlain = {"CON", "PRN", "AUX", "NUL"};
    for (const std::string_view name : kPlain) {
        if (EqualsIgnoreCase(base, name))
            return true;
    }
    return base.size() == 4 &&
           (EqualsIgnoreCase(base.substr(0, 3), "COM") || EqualsIgnoreCase(base.substr(0, 3), "LPT")) &&
           base[3] >= '1' && base[3] <= '9';
}

// Lower-cases each byte through AsciiLower, for the case-insensitive set of used names.
std::string Lower(std::string_view text) {
    std::string lower(text);
    for (char& c : lower)
        c = AsciiLower(c);
    return lower;
}

// The name an icon file's set is written under: its own name without the ".ico" it will get again.
std::string IconFileStem(std::string_view fileName) {
    // The size check keeps a name that is exactly ".ico" whole, and the suffix comparison ignores
    // case, so "Folder.ICO" gives "Folder".
    if (fileName.size() > 4 && EqualsIgnoreCase(fileName.substr(fileName.size() - 4), ".ico"))
        fileName.remove_suffix(4);
    return std::string(fileName);
}

std::string SourceStem(const std::string& source, std::string_view label) {
    // Label "-" marks an icon file, which keeps only its file name. A module "shell32.dll" with
    // group "Icon [4]" gives "shell32.dll_Icon [4]".
    std::string stem(PathFileName(source));
    if (label != "-") {
        stem += '_';
        stem += label;
    }
    return stem;
}

} // namespace

std::string SafeFileName(std::string_view name) {
    std::string safe;
    safe.reserve(name.size() + 1);
    for (const char c : name) {
        const auto u = static_cast<unsigned char>(c);
        // Each refused byte becomes exactly one '_', while bytes from 0x80 up pass through
        // unchanged.
        const bool refused = u < 0x20 || u == 0x7F || std::string_view("<>:\"/\\|?*").find(c) != std::string_view::npos;
        safe += refused ? '_' : c;
    }
    // Trimming comes before the reserved-name check, so "NUL." trims to "NUL" and is still caught.
    while (!safe.empty() && (safe.back() == '.' || safe.back() == ' '))
        safe.pop_back();
    if (safe.empty())
        return "_";
    // Only the part before the first dot, without trailing spaces, is checked: "con.txt" and "CON
    // .x" get a leading '_', "icon.con" does not.
    const size_t dot = safe.find('.');
    std::string_view base = std::string_view(safe).substr(0, dot);
    while (!base.empty() && base.back() == ' ')
        base.remove_suffix(1);
    if (IsReservedDeviceName(base))
        safe.insert(safe.begin(), '_');
    return safe;
}

IconWriter::IconWriter(ExtractOptions options, std::FILE* out, std::FILE* err)
    : options_(std::move(options)), out_(out), err_(err) {
    // With png set, files are always written one per image, since conversion works on single
    // images.
    if (options_.png)
        options_.images = true;
    // prefix_ always ends in a separator so that ClaimPath can append a bare name; an empty outDir
    // writes into ".".
    prefix_ = options_.outDir;
    if (prefix_.empty())
        prefix_ = ".";
    if (!EndsFolderPrefix(prefix_.back()))
        prefix_ += kPathSeparator;
}

bool IconWriter::PrepareFolder() {
    // MakeFolder creates only the last level, and its result is ignored. The second GetPathKind
    // decides instead, so a parent that is missing and a path naming a file both end in the same
    // error.
    if (GetPathKind(options_.outDir) == PathKind::Missing)
        MakeFolder(options_.outDir);
    if (GetPathKind(options_.outDir) != PathKind::Directory) {
        std::fprintf(err_, "icontool: %s: cannot create the output directory\n", options_.outDir.c_str());
        return false;
    }
    return true;
}

std::string IconWriter::ClaimPath(const std::string& stem, std::string_view extension) {
    // The stem is cut to kMaxStem bytes before SafeFileName runs and before any " (n)" or
    // extension is added.
    std::string base = SafeFileName(stem.size() > kMaxStem ? stem.substr(0, kMaxStem) : stem);
    std::string name = base + std::string(extension);
    // Every attempt inserts its lower-cased name, so "A.ico" claimed after "a.ico" becomes "A
    // (2).ico", and a third becomes "A (3).ico". Only names claimed in this run count; files
    // already in the folder are not checked.
    for (unsigned n = 2; !used_.insert(Lower(name)).second; ++n)
        name = base + " (" + std::to_string(n) + ")" + std::string(extension);
    return prefix_ + name;
}

bool IconWriter::WriteBytes(const std::string& path, std::span<const uint8_t> bytes) {
    FileWriter writer;
    // Close runs even when Open or the write failed, and a failure reported at close also makes
    // the write fail.
    const bool written = writer.Open(path.c_str()) && writer.WriteExact(bytes);
    if (!writer.Close() || !written) {
        Report(path, "cannot write");
        return false;
    }
    return true;
}

void IconWriter::Report(const std::string& path, const char* why) {
    // The progress line is finished first so the error text starts on a line of its own.
    if (progress_ != nullptr)
        progress_->Finish();
    std::fprintf(err_, "icontool: %s: %s\n", path.c_str(), why);
}

bool IconWriter::WriteSet(const std::string& source, std::string_view label, const IconSet& set) {
    const std::string stem = label == "-" ? IconFileStem(PathFileName(source)) : SourceStem(source, label);
    const std::string path = ClaimPath(stem, ".ico");
    if (!WriteBytes(path, SerializeIconFile(&set)))
        return false;
    if (options_.verbose)
        std::fprintf(out_, "%s\t%.*s\t%s\n", source.c_str(), static_cast<int>(label.size()), label.data(),
                     path.c_str());
    return true;
}

bool IconWriter::WriteImage(const std::string& source, std::string_view label, const IconSet& set, uint32_t index) {
    const IconImageInfo& image = set.images[index];
    // A null bits pointer gives an empty block rather than one claiming byteCount bytes.
    const std::span<const uint8_t> block(image.bits, image.bits ? image.byteCount : 0);
    const std::string stem = SourceStem(source, label) + '_' + std::to_string(index);
    std::string path;
    bool written = false;
    // PNG-compressed images are written byte for byte; only bitmap images are converted or
    // repackaged.
    if (DetectImageFormat(block) == ImageFormat::Png) {
        path = ClaimPath(stem, ".png");
        written = WriteBytes(path, block);
    } else {
        std::vector<uint8_t> png;
        if (options_.png && BitmapImageToPng(block, png)) {
            path = ClaimPath(stem, ".png");
            written = WriteBytes(path, png);
        } else {
            // A failed conversion is only named when PNG output was asked for. Without png the
            // one-image .ico is the intended result.
            if (options_.png && progress_ != nullptr)
                progress_->Finish();
            if (options_.png)
                std::fprintf(err_, "icontool: %s: %.*s image %u cannot be converted to PNG; written as .ico\n",
                             source.c_str(), static_cast<int>(label.size()), label.data(), index);
            IconSetPtr single = AllocIconSet(1);
            // Image memory is only allocated once the set exists; either allocation failing is
            // reported as out of memory.
            uint8_t* bits = single ? AllocImageBits(image.byteCount) : nullptr;
            if (bits == nullptr) {
                Report(source, "out of memory");
                return false;
            }
            // The one-image set gets its own buffer of byteCount bytes before the image is copied
            // into it.
            single->images[0].bits = bits;
            CopyIconImage(&single->images[0], &set, index);
            path = ClaimPath(stem, ".ico");
            written = WriteBytes(path, SerializeIconFile(single.get()));
        }
    }
    if (written && options_.verbose) {
        std::string line;
        AppendListLine(line, source, label, set, index);
        // AppendListLine ends its line with '\n'. Overwriting that with a tab lets the path follow
        // as one more column, e.g. "...\tbmp\tout/x_0.png\n".
        line.back() = '\t';
        line += path;
        line += '\n';
        std::fwrite(line.data(), 1, line.size(), out_);
    }
    return written;
}

int RunExtractCommand(const std::vector<std::string>& paths, const ExtractOptions& options, std::FILE* out,
                      std::FILE* err, SourceWalkOptions walk, Progress* progress) {
    IconWriter writer(options, out, err);
    writer.SetProgress(progress);
    if (!writer.PrepareFolder())
        return 1;
    // The outputs are never read back as sources of the same run.
    walk.skippedFolders.push_back(options.outDir);
    bool failed = false;
    // A pointer because the callback is built before run exists; it is set to &run right after
    // construction, before the first ReadPath.
    SourceRun* current = nullptr;
    SourceRun run(
        [&](const std::string& path, const std::string& label, const IconSet& set) {
            // The count is capped by images.size(), so a set whose count exceeds its stored images
            // is never indexed past them.
            const uint32_t count = static_cast<uint32_t>(std::min<size_t>(set.count, set.images.size()));
            if (writer.Options().images) {
                for (uint32_t i = 0; i < count; ++i)
                    failed = !writer.WriteImage(path, label, set, i) || failed;
            } else {
                failed = !writer.WriteSet(path, label, set) || failed;
            }
            current->CountImages(count);
        },
        err, std::move(walk), progress);
    current = &run;
    for (const std::string& path : paths)
        run.ReadPath(path);
    if (progress != nullptr)
        progress->Finish();
    // With -v the listing lines may still sit in stdout's buffer, so flushing them can fail even
    // after every file was written.
    if (options.verbose && !FinishListing(out, err))
        failed = true;
    // Any write failure gives 1; otherwise the run's own status for reading the sources is
    // returned.
    return failed ? 1 : run.Status();
}

// The `list` command: reads icon files and module icon groups one file at a time and prints one line per image.
#include "tools/list_command.h"

#include <algorithm>
#include <charconv>
#include <span>

namespace {

// Appends a tab and the value in decimal. The 24-byte buffer holds the 20 digits of the largest
// uint64_t, so to_chars cannot run out of room.
void AppendField(std::string& line, uint64_t value) {
    char digits[24];
    const auto result = std::to_chars(digits, digits + sizeof digits, value);
    line += '\t';
    line.append(digits, result.ptr);
}

} // namespace

// Appends one line: path, label, index, width, height, bit depth, byte count, then "png" or "bmp"
// by the block's format, tab-separated and ending in '\n'. It appends rather than replaces, so
// callers clear the line first.
void AppendListLine(std::string& line, std::string_view path, std::string_view label, const IconSet& set,
                    size_t index) {
    const IconImageInfo& image = set.images[index];
    // A null bits pointer gives an empty block for format detection.
    const std::span<const uint8_t> block(image.bits, image.bits ? image.byteCount : 0);
    line += path;
    line += '\t';
    line += label;
    AppendField(line, index);
    AppendField(line, image.width);
    AppendField(line, image.height);
    AppendField(line, image.bitDepth);
    AppendField(line, image.byteCount);
    line += DetectImageFormat(block) == ImageFormat::Png ? "\tpng\n" : "\tbmp\n";
}

bool FinishListing(std::FILE* out, std::FILE* err) {
    // fwrite results are not checked line by line. The flush and the stream's error flag catch the
    // last buffer and any earlier failed write.
    if (std::fflush(out) != 0 || std::ferror(out)) {
        std::fputs("icontool: cannot write the listing\n", err);
        return false;
    }
    return true;
}

int RunListCommand(const std::vector<std::string>& paths, std::FILE* out, std::FILE* err, const SourceWalkOptions& walk,
                   Progress* progress) {
    std::string line;
    SourceRun* current = nullptr;
    SourceRun run(
        [&](const std::string& path, const std::string& label, const IconSet& set) {
            // The count is capped by images.size(), so no index past the stored images is read.
            const size_t count = std::min<size_t>(set.count, set.images.size());
            for (size_t i = 0; i < count; ++i) {
                // One line buffer is reused for every image, so its storage grows only when a
                // longer line needs it.
                line.clear();
                AppendListLine(line, path, label, set, i);
                std::fwrite(line.data(), 1, line.size(), out);
            }
            current->CountImages(count);
        },
        err, walk, progress);
    current = &run;
    for (const std::string& path : paths)
        run.ReadPath(path);
    if (progress != nullptr)
        progress->Finish();
    // A failed listing gives 1 whatever the read status was.
    return FinishListing(out, err) ? run.Status() : 1;
}

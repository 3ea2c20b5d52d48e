// The tool's `extract` command, and the writer `search -o` shares with it: icon groups, icon files and single
// images written to a folder under names made from their source, never overwriting a file written in the same run.
#pragma once

#include "tools/source_run.h"

#include <cstdio>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

struct ExtractOptions {
    std::string outDir;
    bool images = false; // one file per image instead of one per group or icon file
    bool png = false;    // bitmap images as PNG too (implies images)
    // One line per written file on stdout: the image's `list` columns (source and group for a whole set) and the
    // written path, tab-separated.
    bool verbose = false;
};

// A file-name component made safe on Windows and elsewhere: characters Windows refuses (< > : " / \ | ? * and
// control characters) become '_', trailing dots and spaces are dropped, a reserved device name (CON, NUL, COM1...)
// before the first dot gets a leading '_', and an empty result becomes "_".
std::string SafeFileName(std::string_view name);

// Writes sets and images into the output folder. Names compare ignoring case, so that no two outputs of one run
// meet on a case-insensitive file system either; a name already used gets " (2)", " (3)"... before its extension.
class IconWriter {
public:
    IconWriter(ExtractOptions options, std::FILE* out, std::FILE* err);

    // Creates the output folder (one level) when it is missing. False, named on err, when it is not a folder then.
    bool PrepareFolder();

    // The whole set as one icon file ("<source>_<group>.ico", or "<name>.ico" for an icon file). False on failure.
    bool WriteSet(const std::string& source, std::string_view label, const IconSet& set);
    // Image `index`: a PNG-compressed image as its own bytes (.png), a bitmap image as a one-image icon file (.ico),
    // or with png as a PNG file ("<source>_<group>_<index>.<ext>", "<name>_<index>.<ext>" for an icon file).
    bool WriteImage(const std::string& source, std::string_view label, const IconSet& set, uint32_t index);

    // Claims a unique file name for stem + extension and returns its path in the output folder.
    std::string ClaimPath(const std::string& stem, std::string_view extension);

    const ExtractOptions& Options() const { return options_; }
    // A progress line to clear before a failure is named.
    void SetProgress(Progress* progress) { progress_ = progress; }

private:
    bool WriteBytes(const std::string& path, std::span<const uint8_t> bytes);
    void Report(const std::string& path, const char* why);

    ExtractOptions options_;
    std::FILE* out_;
    std::FILE* err_;
    Progress* progress_ = nullptr;
    std::string prefix_;
    std::set<std::string> used_; // lower-case names
};

// Writes every group of the given modules and every icon file (files named or found under the folders) into
// options.outDir. Returns 0, or 1 when anything could not be read or written.
int RunExtractCommand(const std::vector<std::string>& paths, const ExtractOptions& options, std::FILE* out,
                      std::FILE* err, SourceWalkOptions walk = {}, Progress* progress = nullptr);

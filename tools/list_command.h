// The tool's `list` command: one line per image of every icon file and module named or found under a directory.
#pragma once

#include "tools/source_run.h"

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

// Lists, in order, every image of the given files and of the icon files and modules under the given
// directories: path, group label ("-" for an icon file), image index, width, height, bit depth, byte count and
// bmp/png, tab-separated, to `out`. Failures go to `err`, one line each. Returns 0, or 1 when anything could not
// be read.
int RunListCommand(const std::vector<std::string>& paths, std::FILE* out, std::FILE* err,
                   const SourceWalkOptions& walk = {}, Progress* progress = nullptr);

// Appends the `list` line of image `index` of the set, newline included.
void AppendListLine(std::string& line, std::string_view path, std::string_view label, const IconSet& set, size_t index);

// Flushes the listing; false (named on err) when it could not be written.
bool FinishListing(std::FILE* out, std::FILE* err);

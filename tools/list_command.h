// The tool's `list` command: one line per image of every icon file and module named or found under a directory.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

// Lists, in order, every image of the given files and of the icon files and modules under the given
// directories: path, group label ("-" for an icon file), image index, width, height, bit depth, byte count and
// bmp/png, tab-separated, to `out`. Failures go to `err`, one line each. Returns 0, or 1 when anything could not
// be read.
int RunListCommand(const std::vector<std::string>& paths, std::FILE* out, std::FILE* err);

// True when the extension of the path's last component is "ico" in any case.
bool IsIconFileName(std::string_view path);
// True for the extensions a directory walk takes, in any case: ico, exe, dll, ocx, scr.
bool IsListedFileName(std::string_view path);

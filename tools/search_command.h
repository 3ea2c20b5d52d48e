// The tool's `search` command: Kestrin's search on the command line, over its walk rules and its filters.
#pragma once

#include "kestrin/filter_settings.h"
#include "tools/extract_command.h"
#include "tools/source_run.h"

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

struct SearchOptions {
    FilterSettings filters; // Kestrin's eighteen flags; the defaults take everything
    bool mun = true;        // .mun files are taken (with all file types, or when --types names them)
    bool followFolderLinks = false;
    bool extract = false; // -o: matching images are written as `extract --images` writes them
    ExtractOptions output;
};

// The option values: "--size 16,32,48" (8, 16, 24, 32, 48, 64), "--colors 2,16,256,true" and
// "--types ico,exe,dll,ocx,scr,mun" tick the named flags and clear their group's "all" flag. False, with the
// offending value in `error`, for an empty list or an unknown value.
bool ParseSizeFilter(std::string_view list, SearchOptions& options, std::string& error);
bool ParseColorFilter(std::string_view list, SearchOptions& options, std::string& error);
bool ParseTypeFilter(std::string_view list, SearchOptions& options, std::string& error);

// Walks each folder as Kestrin's search does (entries sorted here, Kestrin's shared temporary folder and the
// output folder never entered, links to folders passed over unless followed) and prints the `list` line of every
// image that passes the filters; with extract also writes it. Returns 0, or 1 when a folder is missing, not a
// folder, or anything could not be read or written.
int RunSearchCommand(const std::vector<std::string>& folders, const SearchOptions& options, std::FILE* out,
                     std::FILE* err, Progress* progress = nullptr);

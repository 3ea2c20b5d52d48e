// What the file list's filter needs from the system: the entries its patterns find in the listed folder, and an
// enumerated item's parsing name and file attributes.
#pragma once

#include "shell/list_filter.h"
#include "shell/shell_pidl.h"

#include <string>
#include <string_view>
#include <vector>

// Full paths of the entries (files and folders alike, as named on disk) that each pattern of the filter text finds
// in the folder, pattern by pattern in the finder's order. Empty for a folder without a path.
std::vector<std::string> FindFilterMatches(const std::string& folderPath, std::string_view filterText);

// The item's parsing name (the folder's SHGDN_FORPARSING name; none when the shell gives none) and
// GetFileAttributesA of it (0xFFFFFFFF when that fails or there is no name).
listfilter::ItemFacts ItemFactsOf(CShellPidlHelper& helper, IShellFolder* folder, LPCITEMIDLIST item);

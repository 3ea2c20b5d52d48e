// The file list's filter: what kind a filter text is, its patterns, and whether an item is listed.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace listfilter {

enum class FilterKind {
    All,       // "": every item, folders and items without a file-system path included
    FilesOnly, // "*.*" or "*": items with a file-system path that are not folders
    Patterns,  // anything else: items whose parsing name the patterns found on disk
};

FilterKind KindOf(std::string_view filterText);

// The patterns of a filter text, separated by ';' or ','; each is cut to 259 characters; an empty rest ends the
// split (so "a;;b" gives "a" only, as the split stops at the first empty pattern).
std::vector<std::string> SplitPatterns(std::string_view filterText);

// What is known of one enumerated item.
struct ItemFacts {
    std::optional<std::string> parsingName; // SHGDN_FORPARSING; none when the shell gave none
    uint32_t fileAttributes = 0xFFFFFFFFu;  // GetFileAttributesA of the parsing name; 0xFFFFFFFF when it failed
};

constexpr uint32_t kDirectoryAttribute = 0x10;

// Whether the item is listed under the filter. `matches` holds the full paths that the patterns found in the listed
// folder (compared exactly, case-sensitively).
bool Accept(std::string_view filterText, const ItemFacts& item, const std::vector<std::string>& matches);

} // namespace listfilter

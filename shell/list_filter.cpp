// The file list's filter decisions.
#include "shell/list_filter.h"

#include <algorithm>

namespace listfilter {

// Examples: "" gives All, "*" gives FilesOnly, and "*.ico" gives Patterns.
FilterKind KindOf(std::string_view filterText) {
    if (filterText.empty())
        return FilterKind::All;
    if (filterText == "*.*" || filterText == "*")
        return FilterKind::FilesOnly;
    return FilterKind::Patterns;
}

std::vector<std::string> SplitPatterns(std::string_view filterText) {
    constexpr size_t kMaxPattern = 259;
    std::vector<std::string> patterns;
    std::string_view rest = filterText;
    // Trace of "a.ico,b.bmp;": ',' at 5 gives "a.ico" and leaves "b.bmp;"; then "b.bmp" leaves "",
    // which ends the loop. For ";x" the first pattern is empty, so the result is empty.
    while (!rest.empty()) {
        const size_t end = rest.find_first_of(";,");
        const std::string_view pattern = rest.substr(0, end);
        if (pattern.empty())
            break;
        patterns.emplace_back(pattern.substr(0, kMaxPattern));
        if (end == std::string_view::npos)
            break;
        rest.remove_prefix(end + 1);
    }
    return patterns;
}

bool Accept(std::string_view filterText, const ItemFacts& item, const std::vector<std::string>& matches) {
    switch (KindOf(filterText)) {
    case FilterKind::All:
        return true;
    case FilterKind::FilesOnly:
        // Items without a parsing name are left out. A failed attribute read (all bits set)
        // includes the directory bit, so such items are also left out.
        return item.parsingName.has_value() && (item.fileAttributes & kDirectoryAttribute) == 0;
    case FilterKind::Patterns:
        return item.parsingName.has_value() &&
               std::find(matches.begin(), matches.end(), *item.parsingName) != matches.end();
    }
    // Reached only for a value outside the three kinds.
    return false;
}

} // namespace listfilter

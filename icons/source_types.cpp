// Extensions of icon sources.
#include "icons/source_types.h"

#include "base/ascii_text.h"
#include "icons/dir_access.h"

// For "dir.v2/readme" the result is "v2/readme", since the search covers the whole path.
std::string_view PathExtension(std::string_view path) {
    const size_t dot = path.rfind('.');
    return dot == std::string_view::npos ? path : path.substr(dot + 1);
}

std::string_view FileNameExtension(std::string_view path) {
    size_t start = path.size();
    // Steps back to just after the last character for which EndsFolderPrefix holds; start stays 0
    // when there is none.
    while (start > 0 && !EndsFolderPrefix(path[start - 1]))
        --start;
    const size_t dot = path.rfind('.');
    // A dot before start lies in a folder name, so "dir.v2/readme" gives an empty extension.
    if (dot == std::string_view::npos || dot < start)
        return {};
    return path.substr(dot + 1);
}

bool IsExtension(std::string_view extension, std::string_view wanted) {
    return EqualsIgnoreCase(extension, wanted);
}

bool IsSourceExtension(std::string_view extension) {
    for (const std::string_view wanted : kSourceExtensions) {
        if (IsExtension(extension, wanted))
            return true;
    }
    return false;
}

bool IsIconFileExtension(std::string_view extension) {
    return IsExtension(extension, kIconFileExtension);
}

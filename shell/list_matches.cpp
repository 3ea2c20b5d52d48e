// The file list filter's match list and item facts.
#include "shell/list_matches.h"

#include "framework/file_find.h"

std::vector<std::string> FindFilterMatches(const std::string& folderPath, std::string_view filterText) {
    std::vector<std::string> matches;
    // With no matches, the Patterns kind of Accept lists nothing for such a folder.
    if (folderPath.empty())
        return matches;
    std::string folder = folderPath;
    // A separator is added only when missing, so "C:\" and "C:\Temp" both join directly with the
    // pattern.
    if (folder.back() != '\\')
        folder += '\\';
    for (const std::string& pattern : listfilter::SplitPatterns(filterText)) {
        FileFind finder;
        bool more = finder.FindFile((folder + pattern).c_str());
        while (more) {
            // Each advance is followed by a read, including the one that reports no more entries,
            // so the last entry found is added too.
            more = finder.FindNextFile();
            matches.push_back(finder.GetFilePath());
        }
    }
    return matches;
}

listfilter::ItemFacts ItemFactsOf(CShellPidlHelper& helper, IShellFolder* folder, LPCITEMIDLIST item) {
    listfilter::ItemFacts facts;
    std::string name;
    // Attributes are read only for a non-empty name; otherwise the facts keep no name and all bits
    // set.
    if (SUCCEEDED(helper.GetName(item, name, folder, SHGDN_FORPARSING)) && !name.empty()) {
        facts.fileAttributes = GetFileAttributesA(name.c_str());
        facts.parsingName = std::move(name);
    }
    return facts;
}

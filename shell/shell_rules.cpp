// Portable rules of the shell views.
#include "shell/shell_rules.h"

namespace shellrules {

// The two bits are read together: a word of 0x01 gives true, while 0x09 (show all plus show system
// files) gives false.
bool IncludeHidden(uint32_t settingsWord) {
    return (settingsWord & kShowAllObjects) != 0 && (settingsWord & kShowSysFiles) == 0;
}

uint32_t TreeEnumFlags(uint32_t settingsWord) {
    return kEnumFolders | (IncludeHidden(settingsWord) ? kEnumHidden : 0);
}

uint32_t ListEnumFlags(uint32_t settingsWord) {
    return kEnumFolders | kEnumNonFolders | (IncludeHidden(settingsWord) ? kEnumHidden : 0);
}

bool IsShellStateSection(const char* section) {
    if (!section)
        return false;
    constexpr std::string_view kName = "shellstate";
    size_t i = 0;
    // The comparison folds ASCII letters only and stops as soon as the text outgrows the 10
    // letters of "shellstate", so a longer section fails without reading further.
    for (; section[i] != 0; ++i) {
        if (i >= kName.size())
            return false;
        char c = section[i];
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
        if (c != kName[i])
            return false;
    }
    return i == kName.size();
}

int CompareResultToOrder(int32_t result, bool descending) {
    if (result < 0)
        return 0;
    // Only the low half counts: 0x0000FFFF gives -1 and 0x00010001 gives 1, while any result with
    // the top bit set is a failure code and gives 0.
    const int order = static_cast<int16_t>(static_cast<uint16_t>(static_cast<uint32_t>(result) & 0xFFFFu));
    return descending ? -order : order;
}

uint64_t SizeInKilobytes(uint64_t bytes) {
    // Any remainder rounds up: 1025 bytes give 1 + 1 = 2. Zero bytes give 0 here, which the next
    // line raises to 1.
    const uint64_t kilobytes = bytes / 1024 + (bytes % 1024 != 0 ? 1 : 0);
    return kilobytes == 0 ? 1 : kilobytes;
}

std::string FileSizeText(uint64_t bytes, const LocaleStrings& locale) {
    return GroupDigits(std::to_string(SizeInKilobytes(bytes)), locale) + " KB";
}

std::optional<std::string> DoubleZeroPathList(const std::vector<std::string>& paths) {
    if (paths.empty())
        return std::nullopt;
    std::string list;
    for (const std::string& path : paths) {
        if (path.empty() || path.size() > 259 || path.find('\0') != std::string::npos)
            return std::nullopt;
        list += path;
        list += '\0';
    }
    // The second terminator ends the list, so {"a", "b"} becomes "a\0b\0\0".
    list += '\0';
    return list;
}

} // namespace shellrules

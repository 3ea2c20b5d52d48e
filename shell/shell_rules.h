// Portable rules of the shell views: enumeration flags from the shell settings word, the order of a shell
// comparison result, the size text of the file list, the path list of a delete and the section of a setting change.
#pragma once

#include "base/locale_format.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace shellrules {

// Bits of the shell settings word (SHELLFLAGSTATE) that the views read.
constexpr uint32_t kShowAllObjects = 0x01;
constexpr uint32_t kShowSysFiles = 0x08;
constexpr uint32_t kShowCompColor = 0x10;
constexpr uint32_t kDoubleClickInWebView = 0x20;
// The word before the shell was asked, and the mask of the fields asked for.
constexpr uint32_t kInitialSettingsWord = 0x80;
constexpr uint32_t kSettingsMask = 0xFFAB;

// Enumeration flags (SHCONTF_): folders, non-folders, hidden items.
constexpr uint32_t kEnumFolders = 0x20;
constexpr uint32_t kEnumNonFolders = 0x40;
constexpr uint32_t kEnumHidden = 0x80;

// Hidden items are asked for exactly when "show all" is on and "show system files" is off.
bool IncludeHidden(uint32_t settingsWord);
// The folder tree enumerates folders only; the file list folders and non-folders.
uint32_t TreeEnumFlags(uint32_t settingsWord);
uint32_t ListEnumFlags(uint32_t settingsWord);

// A setting change that concerns the shell's view state: the section text "ShellState" in any case.
bool IsShellStateSection(const char* section);

// The order that a CompareIDs result gives: 0 for a failure code, otherwise the low 16 bits read as a signed number;
// negated for a descending sort.
int CompareResultToOrder(int32_t result, bool descending = false);

// Size in kilobytes rounded up, at least 1 (0 to 1024 bytes give 1).
uint64_t SizeInKilobytes(uint64_t bytes);
// The size column text: kilobytes grouped with the locale's thousands separator, then " KB" ("1,206 KB").
std::string FileSizeText(uint64_t bytes, const LocaleStrings& locale);

// The source buffer of a shell delete: every path followed by a zero byte, then one more zero. Nothing (nullopt)
// when there are no paths, when a path is empty or holds a zero byte, or when one is longer than 259 characters, so
// that a cut path never names another item.
std::optional<std::string> DoubleZeroPathList(const std::vector<std::string>& paths);

} // namespace shellrules

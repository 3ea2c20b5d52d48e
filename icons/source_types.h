// The five kinds of file icons are read from, and the one case-insensitive extension test that picks them.
#pragma once

#include <array>
#include <string_view>

// Icon files first, then the modules, in the order the programs test and offer them.
inline constexpr std::array<std::string_view, 5> kSourceExtensions = {"ico", "exe", "dll", "ocx", "scr"};
inline constexpr std::string_view kIconFileExtension = kSourceExtensions[0];

// The text after the last '.' of the whole path, a '.' in a folder name included; the whole path when it has none.
std::string_view PathExtension(std::string_view path);
// The text after the last '.' of the path's last component; empty when that has none.
std::string_view FileNameExtension(std::string_view path);

// True when the extension is `wanted`, ignoring the case of ASCII letters.
bool IsExtension(std::string_view extension, std::string_view wanted);
// True for one of the five source extensions, in any case.
bool IsSourceExtension(std::string_view extension);
// True for "ico" in any case.
bool IsIconFileExtension(std::string_view extension);

// Differential test: the Windows resource functions (the module loaded as a data file) against ModuleResources::Open
// (the file mapped and read by the portable PE reader), on the fixture modules, on damaged copies of them and on
// every module of the Wine prefix's Windows folder.
#include "icons/module_resources.h"
#include "icons/pe_resources.h"
#include "tests/fixtures/ico_builder.h"
#include "tests/fixtures/pe_tree_map.h"
#include "tests/win/support/test_files.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>

namespace {

using Bytes = std::vector<uint8_t>;

using wintest::FixturePath;

// Copies the span so that two results can be compared with == and kept once the module is closed.
Bytes AsBytes(std::span<const uint8_t> span) {
    return Bytes(span.begin(), span.end());
}

// "#<id>" for numeric names and quoted text otherwise; used only in messages.
std::string Label(const ResourceName& name) {
    return name.IsId() ? "#" + std::to_string(name.id()) : "\"" + name.text() + "\"";
}

// Text with the bytes outside printable ASCII shown as \xNN.
std::string Hex(const std::string& text) {
    std::string out;
    for (unsigned char c : text) {
        char buffer[8];
        // The format is picked for each byte: 0x20 to 0x7E are printed as themselves and every
        // other byte as \x and two hex digits, so byte 0xC9 becomes \xC9. The 8-byte buffer holds
        // those four characters and the terminator.
        std::snprintf(buffer, sizeof(buffer), c >= 0x20 && c < 0x7F ? "%c" : "\\x%02X", c);
        out += buffer;
    }
    return out;
}

// Counters and messages gathered across every module compared in one test. The tests fail on
// mismatches; unsound images are only reported.
struct Tally {
    size_t modules = 0;
    size_t modulesWithGroups = 0;
    size_t groups = 0;
    size_t images = 0;
    size_t groupsRead = 0;
    size_t unsoundImages = 0;
    std::vector<std::string> mismatches;
    std::vector<std::string> unsound;

    void Mismatch(const std::string& path, const std::string& what) { mismatches.push_back(path + ": " + what); }
};

// One resource looked up both ways: both missing, or both present with the same bytes.
bool SameResource(ModuleResources& win, ModuleResources& pe, uint16_t type, const ResourceName& name, Bytes& bytes,
                  const std::string& path, Tally& tally) {
    std::span<const uint8_t> winBytes;
    std::span<const uint8_t> peBytes;
    const bool winFound = win.FindResourceBytes(type, name, winBytes);
    const bool peFound = pe.FindResourceBytes(type, name, peBytes);
    const std::string what = "type " + std::to_string(type) + " " + Label(name);
    if (winFound != peFound) {
        tally.Mismatch(path, what + (winFound ? " found only by Windows" : " found only by the reader"));
        return false;
    }
    if (winFound && AsBytes(winBytes) != AsBytes(peBytes)) {
        tally.Mismatch(path, what + " bytes differ (" + std::to_string(winBytes.size()) + " vs " +
                                 std::to_string(peBytes.size()) + ")");
        return false;
    }
    // When both sides agree, bytes receives Windows' copy (equal to the reader's), or is emptied
    // when neither finds the resource. The result is true only when the resource is found, so
    // callers skip ids that both sides lack.
    bytes = winFound ? AsBytes(winBytes) : Bytes();
    return winFound;
}

// Equal when both are null, or when both have the same count, module path and, for each image, the
// same width, height, depth, size and bytes.
bool SameSets(const IconSet* a, const IconSet* b) {
    if ((a == nullptr) != (b == nullptr))
        return false;
    if (a == nullptr)
        return true;
    if (a->count != b->count || std::string(a->modulePath) != b->modulePath)
        return false;
    for (uint32_t i = 0; i < a->count; ++i) {
        const IconImageInfo& x = a->images[i];
        const IconImageInfo& y = b->images[i];
        if (x.width != y.width || x.height != y.height || x.bitDepth != y.bitDepth || x.byteCount != y.byteCount ||
            !std::equal(x.bits, x.bits + x.byteCount, y.bits)) {
            return false;
        }
    }
    return true;
}

// Compares every group icon of one module; false when Windows cannot load it as a data file.
bool CompareModule(const std::string& path, Tally& tally) {
    // The same file is opened twice: once through the system loader as a data file and once
    // through the reader's mapping.
    auto win = OpenModuleWithSystemLoader(path.c_str());
    auto pe = ModuleResources::Open(path.c_str());
    if (!win) {
        // When Windows refuses the module, it is still a mismatch if the reader opens it and its
        // enumeration succeeds. The names go into a throwaway vector whose temporary owner keeps
        // it alive for the call.
        if (pe && pe->EnumGroupIconNames(*std::make_unique<std::vector<ResourceName>>())) {
            tally.Mismatch(path, "Windows cannot load a module whose group icons the reader lists");
        }
        return false;
    }
    // Counted only when Windows loads the module, so modules is the number Windows accepted.
    ++tally.modules;
    if (!pe) {
        tally.Mismatch(path, "the reader refuses a module Windows loads");
        return true;
    }
    std::vector<ResourceName> winNames;
    std::vector<ResourceName> peNames;
    win->EnumGroupIconNames(winNames);
    pe->EnumGroupIconNames(peNames);
    // The names are compared as sequences, so order matters. The message gives both counts and the
    // first index that differs, with non-ASCII bytes escaped.
    if (winNames != peNames) {
        std::string what =
            "group names differ (" + std::to_string(winNames.size()) + " vs " + std::to_string(peNames.size()) + ")";
        for (size_t i = 0; i < winNames.size() && i < peNames.size(); ++i) {
            if (!(winNames[i] == peNames[i])) {
                what +=
                    " first at " + std::to_string(i) + ": " + Hex(Label(winNames[i])) + " vs " + Hex(Label(peNames[i]));
                break;
            }
        }
        tally.Mismatch(path, what);
    }
    if (!winNames.empty())
        ++tally.modulesWithGroups;
    // Groups are walked by Windows' names; a name that only the reader lists appears only in the
    // name mismatch above.
    for (const ResourceName& name : winNames) {
        ++tally.groups;
        Bytes group;
        if (!SameResource(*win, *pe, kResourceTypeGroupIcon, name, group, path, tally))
            continue;
        // A group starts with a 6-byte header whose bytes 4 and 5 hold the entry count
        // (little-endian), followed by 14-byte entries. The count is capped at what fits: a
        // 48-byte group claiming 5 entries gives min(5, (48 - 6) / 14) = 3.
        const size_t count =
            group.size() >= 6 ? std::min<size_t>(group[4] | (group[5] << 8), (group.size() - 6) / 14) : 0;
        for (size_t i = 0; i < count; ++i) {
            // The image id is in the last two bytes of each 14-byte entry, at offset 12 within it.
            const size_t at = 6 + 14 * i + 12;
            const auto id = static_cast<uint16_t>(group[at] | (group[at + 1] << 8));
            Bytes image;
            if (!SameResource(*win, *pe, kResourceTypeIcon, ResourceName::Id(id), image, path, tally))
                continue;
            ++tally.images;
            // Images that both sides return identically but that IsSoundImageBlock rejects are
            // listed as unsound, not counted as mismatches.
            if (!IsSoundImageBlock(image)) {
                ++tally.unsoundImages;
                tally.unsound.push_back(path + " " + Label(name) + " image " + std::to_string(id) + " (" +
                                        std::to_string(image.size()) + " bytes)");
            }
        }
        // Both sources go through the same ReadIconGroup, so any difference here comes from the
        // bytes each source supplies.
        IconSetPtr winSet = ReadIconGroup(*win, path.c_str(), name);
        IconSetPtr peSet = ReadIconGroup(*pe, path.c_str(), name);
        if (!SameSets(winSet.get(), peSet.get()))
            tally.Mismatch(path, "ReadIconGroup differs for " + Label(name));
        if (winSet)
            ++tally.groupsRead;
    }
    return true;
}

// Lower-cases the ASCII letters after the last dot and compares the result with a fixed list:
// "Lib.DLL" gives true, while "dll" (no dot) and "a.txt" give false.
bool IsModuleName(const std::string& name) {
    const size_t dot = name.rfind('.');
    if (dot == std::string::npos)
        return false;
    std::string ext = name.substr(dot + 1);
    for (char& c : ext)
        c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
    for (const char* known : {"exe", "dll", "ocx", "scr", "cpl", "drv", "sys"}) {
        if (ext == known)
            return true;
    }
    return false;
}

// Recursive walk limited to 24 levels below the start. Directories that are reparse points are not
// entered, so links cannot make it loop.
void WalkModules(const std::string& folder, int depth, const std::function<void(const std::string&)>& visit) {
    if (depth > 24)
        return;
    WIN32_FIND_DATAA data;
    HANDLE find = FindFirstFileA((folder + "\\*").c_str(), &data);
    if (find == INVALID_HANDLE_VALUE)
        return;
    do {
        const std::string name = data.cFileName;
        if (name == "." || name == "..")
            continue;
        const std::string path = folder + "\\" + name;
        if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            // system32 is syswow64 again for a 32-bit process; the 64-bit modules are walked through sysnative.
            const bool redirected = depth == 0 && _stricmp(name.c_str(), "system32") == 0;
            if (!(data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) && !redirected) {
                WalkModules(path, depth + 1, visit);
            }
        } else if (IsModuleName(name)) {
            visit(path);
        }
    } while (FindNextFileA(find, &data));
    FindClose(find);
}

// Prints the counts and every mismatch, but no more than 40 unsound entries.
void Report(const char* title, const Tally& tally) {
    std::printf("%s: %zu modules loaded (%zu with group icons), %zu groups, %zu images, %zu groups read, "
                "%zu unsound images, %zu mismatches\n",
                title, tally.modules, tally.modulesWithGroups, tally.groups, tally.images, tally.groupsRead,
                tally.unsoundImages, tally.mismatches.size());
    for (const std::string& m : tally.mismatches)
        std::printf("  mismatch: %s\n", m.c_str());
    for (size_t i = 0; i < tally.unsound.size() && i < 40; ++i)
        std::printf("  unsound: %s\n", tally.unsound[i].c_str());
}

TEST(ModuleResourcesWin, FixtureModulesGiveTheSameAnswersBothWays) {
    Tally tally;
    // Every fixture has to load in Windows, since CompareModule returns false only when it does
    // not.
    for (const char* name : {"icons32.dll", "icons64.dll", "app32.exe", "languages32.dll", "broken32.dll"}) {
        EXPECT_TRUE(CompareModule(FixturePath(name), tally)) << name;
    }
    Report("fixtures", tally);
    EXPECT_EQ(tally.mismatches.size(), 0u);
    // Group counts per fixture in the order listed. broken32.dll has four groups, of which only
    // one can be read into a set.
    EXPECT_EQ(tally.groups, 5u + 5u + 5u + 1u + 4u);
    EXPECT_EQ(tally.groupsRead, 5u + 5u + 5u + 1u + 1u);
}

TEST(ModuleResourcesWin, NamesAndLanguagesAreLookedUpAsWindowsDoes) {
    // The locale settings are printed because lookups of text names and languages can depend on
    // them.
    std::printf("user language 0x%04x, thread locale 0x%04lx, ANSI code page %u\n", GetUserDefaultLangID(),
                static_cast<unsigned long>(GetThreadLocale()), GetACP());
    Tally tally;
    Bytes bytes;
    const std::string icons = FixturePath("icons32.dll");
    auto win = OpenModuleWithSystemLoader(icons.c_str());
    auto pe = ModuleResources::Open(icons.c_str());
    ASSERT_TRUE(win && pe);
    // Case variants, numeric "#" forms with leading zeros, trailing text, signs or overflow,
    // cut-off and extended names, and the empty name. Only agreement is required: each name may be
    // found or missing, as long as both sides agree.
    for (const char* text : {"appicon", "AppIcon", "MAINICON", "#2", "#00002", "#2x", "# 2", "#+2", "#-1", "#65538",
                             "#", "APPICO", "APPICONS", "", "ZZZ"}) {
        SameResource(*win, *pe, kResourceTypeGroupIcon, ResourceName::Text(text), bytes, icons, tally);
    }
    const std::string languages = FixturePath("languages32.dll");
    win = OpenModuleWithSystemLoader(languages.c_str());
    pe = ModuleResources::Open(languages.c_str());
    ASSERT_TRUE(win && pe);
    // Ids 1 to 5 of type 10 in the languages fixture must be found, with the same bytes, both
    // ways.
    for (uint16_t id = 1; id <= 5; ++id) {
        EXPECT_TRUE(SameResource(*win, *pe, 10, ResourceName::Id(id), bytes, languages, tally)) << id;
    }
    Report("lookups", tally);
    EXPECT_EQ(tally.mismatches.size(), 0u);
}

TEST(ModuleResourcesWin, NameConversionMatchesTheAnsiCodePage) {
    if (GetACP() != 1252)
        GTEST_SKIP() << "ANSI code page " << GetACP();
    std::vector<std::string> differences;
    // Every code point from U+0001 to U+FFFF except the surrogate range is converted by the system
    // and by Utf16ToAnsi, and the bytes must match.
    for (uint32_t c = 1; c < 0x10000; ++c) {
        if (c >= 0xD800 && c < 0xE000)
            continue;
        const wchar_t wide = static_cast<wchar_t>(c);
        char ansi[8];
        const int length = WideCharToMultiByte(CP_ACP, 0, &wide, 1, ansi, sizeof(ansi), nullptr, nullptr);
        const std::string mine = Utf16ToAnsi(std::u16string(1, static_cast<char16_t>(c)));
        // A failed system conversion returns 0 and counts as the empty string.
        if (mine != std::string(ansi, length > 0 ? length : 0))
            differences.push_back(std::to_string(c));
    }
    EXPECT_TRUE(differences.empty()) << differences.size() << " characters differ, first U+" << differences.front();
}

TEST(ModuleResourcesWin, DamagedCopiesGiveTheSameAnswersBothWays) {
    const Bytes original = fixture::ReadFileBytes(FixturePath("icons32.dll"));
    // Locates, in the undamaged file, the group-icon type directory, the string of its first named
    // entry, the data entry of icon 1 and the file offset of icon 1's bytes, so each patch below
    // can aim at them.
    const fixture::PeTreeMap map(original);
    ASSERT_NE(map.root, 0u);
    const size_t groupDir = map.TypeDir(kResourceTypeGroupIcon);
    const size_t nameString = map.NameString(groupDir, 0);
    // The string starts with its 16-bit length; the first group name has seven characters.
    ASSERT_EQ(fixture::Get16(original, nameString), 7); // "APPICON"
    const size_t imageEntry = map.DataEntry(kResourceTypeIcon, 1);
    std::span<const uint8_t> image;
    ASSERT_TRUE(PeResourceReader(original).Find(kResourceTypeIcon, ResourceName::Id(1), image));
    const auto imageOffset = static_cast<uint32_t>(image.data() - original.data());

    const struct {
        const char* damage;
        std::function<void(Bytes&)> patch;
    } cases[] = {
        {"name with characters inside and outside code page 1252",
         [&](Bytes& b) {
             // Offset 0 holds the length, so these writes replace the second, third and fourth
             // characters of the name.
             fixture::Put16(b, nameString + 4, 0x00C9);
             fixture::Put16(b, nameString + 6, 0x0100);
             fixture::Put16(b, nameString + 8, 0x20AC);
         }},
        {"image data running far past the end of the file",
         [&](Bytes& b) { fixture::Put32(b, imageEntry + 4, 0x40000000); }},
        {"image data running just past the end of the file",
         [&](Bytes& b) { fixture::Put32(b, imageEntry + 4, static_cast<uint32_t>(b.size() - imageOffset + 16)); }},
        {"image data RVA in no section", [&](Bytes& b) { fixture::Put32(b, imageEntry, 0x7FFFFF00); }},
        {"group directory with huge counts", [&](Bytes& b) { fixture::Put32(b, groupDir + 12, 0xFFFFFFFF); }},
    };
    Tally tally;
    wintest::ScratchFolder scratch("module_resources_win_test");
    // Each case patches a fresh copy of the original, writes it, compares it and deletes it.
    // Mismatches that the case adds get its description appended.
    for (size_t i = 0; i < std::size(cases); ++i) {
        Bytes damaged = original;
        cases[i].patch(damaged);
        const std::string path = scratch.PathOf("icons_damaged_" + std::to_string(i) + ".dll");
        ASSERT_TRUE(fixture::WriteFileBytes(path, damaged));
        const size_t before = tally.mismatches.size();
        CompareModule(path, tally);
        for (size_t m = before; m < tally.mismatches.size(); ++m)
            tally.mismatches[m] += std::string(" [") + cases[i].damage + "]";
        DeleteFileA(path.c_str());
    }
    Report("damaged copies", tally);
    EXPECT_EQ(tally.mismatches.size(), 0u);
    // Every damaged copy still has to load in Windows.
    EXPECT_EQ(tally.modules, std::size(cases));
}

TEST(ModuleResourcesWin, WineModulesGiveTheSameAnswersBothWays) {
    char windows[MAX_PATH];
    const UINT length = GetWindowsDirectoryA(windows, MAX_PATH);
    ASSERT_TRUE(length > 0 && length < MAX_PATH);
    Tally tally;
    size_t files = 0;
    auto visit = [&](const std::string& path) {
        ++files;
        CompareModule(path, tally);
    };
    WalkModules(windows, 0, visit);
    // A 32-bit process sees system32 as syswow64; the 64-bit modules are reached through sysnative. A 64-bit
    // process sees them directly and has no sysnative.
    BOOL wow64 = FALSE;
    // Only a 32-bit process on 64-bit Windows gets true here, and only then is sysnative walked.
    IsWow64Process(GetCurrentProcess(), &wow64);
    if (wow64) {
        const size_t files32 = files;
        // Started at depth 1, so the system32 skip, which applies only at depth 0, has no effect
        // inside it.
        WalkModules(std::string(windows) + "\\sysnative", 1, visit);
        std::printf("%zu module files found (%zu through sysnative)\n", files, files - files32);
        EXPECT_GT(files - files32, 0u);
    } else {
        std::printf("%zu module files found\n", files);
    }
    Report("Wine modules", tally);
    // More than ten modules with groups shows that the walk really reached the system's modules.
    EXPECT_GT(tally.modulesWithGroups, 10u);
    EXPECT_EQ(tally.mismatches.size(), 0u);
}

} // namespace

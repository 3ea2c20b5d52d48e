// Kestrin's file-type and image filters over tables of paths, sizes and depths.
#include "kestrin/filter_settings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// One row of a file-filter table: the path to test, whether it should be picked, and the icon-file
// flag the filter should report for it.
struct FileCase {
    const char* path;
    bool wanted;
    // Expected value written through AcceptsFile's out parameter. The tables use 1 for a path
    // whose extension is ico in any case, and 0 for everything else, including unpicked files.
    int isIconFile;
};

void ExpectFiles(const FilterSettings& settings, const std::vector<FileCase>& cases) {
    for (const FileCase& c : cases) {
        // Preset to -1 so that a call that never writes the flag fails the comparison against the
        // expected 0 or 1.
        int isIconFile = -1;
        EXPECT_EQ(settings.AcceptsFile(c.path, &isIconFile), c.wanted) << c.path;
        EXPECT_EQ(isIconFile, c.isIconFile) << c.path;
    }
}

// One row of an image-filter table: width, height, bits per pixel and the expected verdict.
struct ImageCase {
    uint32_t w, h, b;
    bool accepted;
};

void ExpectImages(const FilterSettings& settings, const std::vector<ImageCase>& cases) {
    for (const ImageCase& c : cases)
        EXPECT_EQ(settings.AcceptsImage(c.w, c.h, c.b), c.accepted) << c.w << "x" << c.h << " " << c.b << " bpp";
}

} // namespace

// Default settings pick the five types ico, exe, dll, ocx and scr, matched without regard to case.
// Other extensions such as txt and cpl are refused, as are names ending in a dot or carrying a
// further extension after ".ico".
TEST(FilterFileTest, AllFilesMeansTheFiveTypesInAnyCase) {
    const FilterSettings defaults;
    ExpectFiles(defaults, {
                              {"C:\\Icons\\a.ico", true, 1},
                              {"C:\\Icons\\a.ICO", true, 1},
                              {"C:\\Windows\\NOTEPAD.EXE", true, 0},
                              {"shell32.Dll", true, 0},
                              {"x.ocx", true, 0},
                              {"saver.SCR", true, 0},
                              {"readme.txt", false, 0},
                              {"C:\\Windows\\a.cpl", false, 0},
                              {"file.", false, 0},
                              {"icon.ico.bak", false, 0},
                              {"archive.exe.ico", true, 1},
                              // The extension is taken after the last '.' of the whole path, folders included.
                              {"C:\\dir.ico\\noext", false, 0},
                              {"C:\\dir.exe\\noext", false, 0},
                              // Without any '.', the whole path is the extension.
                              {"noext", false, 0},
                              {"ico", true, 1},
                              {"", false, 0},
                          });
}

TEST(FilterFileTest, SingleTypesPickOnlyTheirExtension) {
    struct TypeFlag {
        int FilterSettings::*flag;
        const char* path;
    };
    const TypeFlag types[] = {
        {&FilterSettings::ico, "a.ico"}, {&FilterSettings::exe, "a.exe"}, {&FilterSettings::dll, "a.dll"},
        {&FilterSettings::ocx, "a.ocx"}, {&FilterSettings::scr, "a.scr"},
    };
    for (const TypeFlag& ticked : types) {
        FilterSettings settings;
        // "All files" has to be cleared first. While it is set, the individual ticks are ignored,
        // as the "all" case below shows.
        settings.allFiles = 0;
        settings.*ticked.flag = 1;
        for (const TypeFlag& probe : types) {
            int isIconFile = -1;
            // Among the five probes, only the path whose flag matches the ticked one may be
            // accepted. So each flag admits exactly its own extension.
            EXPECT_EQ(settings.AcceptsFile(probe.path, &isIconFile), ticked.flag == probe.flag)
                << "ticked " << ticked.path << ", probed " << probe.path;
            // The icon-file flag is reported whether or not the file is picked.
            EXPECT_EQ(isIconFile, probe.flag == &FilterSettings::ico ? 1 : 0) << probe.path;
        }
    }
}

// With "all files" off and no type ticked, every path is refused. The icon flag is still reported,
// so "a.ico" yields 1.
TEST(FilterFileTest, NoTypeTickedPicksNothingAndAllFilesOverridesTheTicks) {
    FilterSettings none;
    none.allFiles = 0;
    ExpectFiles(none, {{"a.ico", false, 1}, {"a.EXE", false, 0}, {"a.dll", false, 0}, {"a.txt", false, 0}});

    FilterSettings all;
    all.exe = 1; // ticked while "all" is set: no effect
    ExpectFiles(all, {{"a.ico", true, 1}, {"a.exe", true, 0}, {"a.scr", true, 0}, {"a.txt", false, 0}});

    int unused = 0;
    EXPECT_TRUE(all.AcceptsFile("a.dll", nullptr));
    EXPECT_FALSE(all.AcceptsFile("a.txt", &unused));
}

// Four fields are changed away from their defaults before Reset runs. The checks then show that
// Reset restores all of them: any size and depth passes, including 0x0 at 0 bpp and the non-square
// 16x32, and "a.exe" is picked again.
TEST(FilterImageTest, DefaultsAcceptEveryImage) {
    FilterSettings settings;
    settings.allSizes = 0;
    settings.size16 = 1;
    settings.allColors = 0;
    settings.allFiles = 0;
    settings.Reset();
    ExpectImages(settings, {{16, 32, 4, true},
                            {7, 7, 2, true},
                            {256, 256, 32, true},
                            {0, 0, 0, true},
                            {32, 32, 1, true},
                            {48, 48, 8, true},
                            {64, 64, 24, true}});
    EXPECT_TRUE(settings.AcceptsFile("a.exe", nullptr));
}

// With "All Sizes" off, only square images are judged by size, and non-square ones fail. Squares
// of 8, 16, 24, 32, 48 or 64 pass only when their own tick is set. Other squares, such as 20, 40
// or 128, pass with no tick at all.
TEST(FilterImageTest, SizePart) {
    FilterSettings only32;
    only32.allSizes = 0;
    only32.size32 = 1;
    ExpectImages(only32, {{32, 32, 32, true},
                          {128, 128, 8, true},
                          {20, 20, 1, true},
                          {16, 16, 32, false},
                          {32, 16, 32, false},
                          {128, 64, 32, false},
                          {8, 8, 4, false},
                          {64, 64, 4, false}});

    FilterSettings noSize;
    noSize.allSizes = 0;
    ExpectImages(noSize, {{8, 8, 4, false},
                          {16, 16, 4, false},
                          {24, 24, 4, false},
                          {32, 32, 4, false},
                          {48, 48, 4, false},
                          {64, 64, 4, false},
                          {20, 20, 4, true},
                          {40, 40, 4, true},
                          {128, 128, 4, true},
                          {40, 20, 4, false}});

    FilterSettings ignoredTick; // "All Sizes" on: the 16 tick has no effect
    ignoredTick.size16 = 1;
    ExpectImages(ignoredTick, {{32, 32, 32, true}, {16, 32, 8, true}});
}

// Each size flag is set alone, then the six standard squares are probed at 32 bpp. Only the
// matching size may pass.
TEST(FilterImageTest, EachSizeFlagAdmitsItsOwnSize) {
    const std::pair<int FilterSettings::*, uint32_t> sizes[] = {
        {&FilterSettings::size8, 8},   {&FilterSettings::size16, 16}, {&FilterSettings::size24, 24},
        {&FilterSettings::size32, 32}, {&FilterSettings::size48, 48}, {&FilterSettings::size64, 64},
    };
    for (const auto& [flag, size] : sizes) {
        FilterSettings settings;
        settings.allSizes = 0;
        settings.*flag = 1;
        for (const auto& [otherFlag, other] : sizes)
            EXPECT_EQ(settings.AcceptsImage(other, other, 32), other == size)
                << "ticked " << size << ", probed " << other;
    }
}

// "True colours" admits 15, 16, 24 and 32 bpp but not the palette depths 1, 4 and 8. Depths
// outside both groups, such as 2 and 0, still pass. The size part stays on "All Sizes", so 16x48
// is accepted.
TEST(FilterImageTest, ColourPart) {
    FilterSettings trueOnly;
    trueOnly.allColors = 0;
    trueOnly.trueColors = 1;
    ExpectImages(trueOnly, {{32, 32, 15, true},
                            {32, 32, 16, true},
                            {32, 32, 24, true},
                            {32, 32, 32, true},
                            {32, 32, 1, false},
                            {32, 32, 4, false},
                            {32, 32, 8, false},
                            {32, 32, 2, true},
                            {32, 32, 0, true},
                            {16, 48, 32, true}});

    // Each palette flag is paired with the single depth it admits: colors2 with 1 bpp, colors16
    // with 4 and colors256 with 8.
    const std::pair<int FilterSettings::*, uint32_t> depths[] = {
        {&FilterSettings::colors2, 1}, {&FilterSettings::colors16, 4}, {&FilterSettings::colors256, 8}};
    for (const auto& [flag, depth] : depths) {
        FilterSettings settings;
        settings.allColors = 0;
        settings.*flag = 1;
        for (uint32_t probe : {1u, 4u, 8u, 15u, 16u, 24u, 32u})
            EXPECT_EQ(settings.AcceptsImage(16, 16, probe), probe == depth)
                << "ticked " << depth << ", probed " << probe;
    }
}

// The size and colour tests are combined with AND. For example, 128x128 at 8 bpp passes because
// 128 is an unlisted square and 8 matches colors256. 16x8 at 8 bpp fails because it is not square.
TEST(FilterImageTest, SizeAndColourMustBothPass) {
    FilterSettings settings;
    settings.allSizes = 0;
    settings.size16 = 1;
    settings.allColors = 0;
    settings.colors256 = 1;
    ExpectImages(settings, {{16, 16, 8, true},
                            {16, 16, 32, false},
                            {32, 32, 8, false},
                            {128, 128, 8, true},
                            {128, 128, 4, false},
                            {16, 8, 8, false}});
}

// IsWantedFile and IsWantedImage read g_filterSettings, which is shared by the whole process. The
// test saves the global here and restores it at the end, so later tests see it unchanged.
TEST(FilterGlobalTest, FreeTestsReadTheProcessWideSettings) {
    const FilterSettings saved = g_filterSettings;
    g_filterSettings.Reset();
    int isIconFile = -1;
    EXPECT_TRUE(IsWantedFile("a.ICO", &isIconFile));
    EXPECT_EQ(isIconFile, 1);
    EXPECT_TRUE(IsWantedImage(16, 32, 4));

    g_filterSettings.allFiles = 0;
    g_filterSettings.exe = 1;
    g_filterSettings.allSizes = 0;
    EXPECT_FALSE(IsWantedFile("a.ico", &isIconFile));
    EXPECT_TRUE(IsWantedFile("a.exe", &isIconFile));
    EXPECT_EQ(isIconFile, 0);
    // Once "All Sizes" is cleared with no size ticked, the non-square 16x32 is refused.
    EXPECT_FALSE(IsWantedImage(16, 32, 4));
    g_filterSettings = saved;
}

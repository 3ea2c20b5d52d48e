// Kestrin's search filters: which files the walk picks by extension and which icon images a search keeps.
#pragma once

#include "icons/icon_loader.h"
#include "icons/source_types.h"

#include <cstdint>
#include <string_view>

// Eighteen flags, each 0 or 1, in dialog order: sizes, colours, file types. Each group's "all" flag switches that
// group's test off.
struct FilterSettings {
    int allSizes = 1;
    int size8 = 0;
    int size16 = 0;
    int size24 = 0;
    int size32 = 0;
    int size48 = 0;
    int size64 = 0;
    int allColors = 1;
    int colors2 = 0;    // 1 bit per pixel
    int colors16 = 0;   // 4 bits
    int colors256 = 0;  // 8 bits
    int trueColors = 0; // 15, 16, 24 or 32 bits
    int allFiles = 1;
    int ico = 0;
    int exe = 0;
    int dll = 0;
    int ocx = 0;
    int scr = 0;

    void Reset() { *this = FilterSettings{}; }

    // True when a file should be picked by its extension (the text after the last '.' of the path); isIconFile
    // (when given) is set to 1 for an "ico" extension, else 0.
    bool AcceptsFile(std::string_view path, int* isIconFile) const;
    // True when an image of width w, height h and b bits per pixel passes both the size and the colour part.
    bool AcceptsImage(uint32_t w, uint32_t h, uint32_t b) const;
};
static_assert(sizeof(FilterSettings) == 18 * sizeof(int), "the filter dialog exchanges exactly eighteen flags");

// The process-wide filters; changed only while no search runs, so the worker reads them without a lock.
extern FilterSettings g_filterSettings;

// The file types "All Files(*.*)" stands for: the core's five source extensions.
inline constexpr const auto& g_arrExtensions = kSourceExtensions;

// The two tests over g_filterSettings.
bool IsWantedFile(std::string_view path, int* isIconFile);
bool IsWantedImage(uint32_t w, uint32_t h, uint32_t b);

// The loaders as a search uses them: any path the walk picked is tried as a module, no group labels are kept, and
// every image goes through the image test of the live filters.
LoaderOptions KestrinLoaderOptions();

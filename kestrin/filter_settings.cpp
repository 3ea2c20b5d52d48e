// The file-type and image tests of Kestrin's search filters.
#include "kestrin/filter_settings.h"

#include <iterator>

FilterSettings g_filterSettings;

namespace {

// False when the image's size is listed and its flag is clear; unlisted sizes pass.
bool SizeFlagAllows(const FilterSettings& s, uint32_t size) {
    // For example, a size of 32 is tested against size32, while 20 is not listed and passes.
    switch (size) {
    case 8:
        return s.size8 != 0;
    case 16:
        return s.size16 != 0;
    case 24:
        return s.size24 != 0;
    case 32:
        return s.size32 != 0;
    case 48:
        return s.size48 != 0;
    case 64:
        return s.size64 != 0;
    default:
        return true;
    }
}

// The depth maps to a colour flag: 1 bit is 2 colours, 4 bits is 16, and 8 bits is 256. Depths of
// 15, 16, 24 and 32 all use trueColors, and any other depth passes.
bool DepthFlagAllows(const FilterSettings& s, uint32_t depth) {
    switch (depth) {
    case 1:
        return s.colors2 != 0;
    case 4:
        return s.colors16 != 0;
    case 8:
        return s.colors256 != 0;
    case 15:
    case 16:
    case 24:
    case 32:
        return s.trueColors != 0;
    default:
        return true;
    }
}

} // namespace

bool FilterSettings::AcceptsFile(std::string_view path, int* isIconFile) const {
    const std::string_view ext = PathExtension(path);
    if (isIconFile != nullptr)
        *isIconFile = IsIconFileExtension(ext) ? 1 : 0;
    // When allFiles is set, any source extension passes, whatever the five per-type flags say.
    if (allFiles != 0)
        return IsSourceExtension(ext);
    // One flag per entry of g_arrExtensions, in its order.
    const int ticked[] = {ico, exe, dll, ocx, scr};
    // This check keeps the flag array and the extension list the same length, so ticked[i] always
    // pairs with g_arrExtensions[i].
    static_assert(std::size(ticked) == g_arrExtensions.size());
    for (size_t i = 0; i < g_arrExtensions.size(); ++i) {
        if (ticked[i] != 0 && IsExtension(ext, g_arrExtensions[i]))
            return true;
    }
    return false;
}

bool FilterSettings::AcceptsImage(uint32_t w, uint32_t h, uint32_t b) const {
    // When sizes are filtered, a non-square image fails outright: 32 by 16 is rejected even if
    // size32 is ticked, while a square 20 by 20 passes as unlisted.
    if (allSizes == 0 && (w != h || !SizeFlagAllows(*this, w)))
        return false;
    if (allColors == 0 && !DepthFlagAllows(*this, b))
        return false;
    return true;
}

bool IsWantedFile(std::string_view path, int* isIconFile) {
    return g_filterSettings.AcceptsFile(path, isIconFile);
}

bool IsWantedImage(uint32_t w, uint32_t h, uint32_t b) {
    return g_filterSettings.AcceptsImage(w, h, b);
}

LoaderOptions KestrinLoaderOptions() {
    LoaderOptions options;
    // Only imageTest is set here; every other option keeps its LoaderOptions default.
    options.imageTest = IsWantedImage;
    return options;
}

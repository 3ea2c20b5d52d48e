// What the fuzz targets do with one input; shared with the unit test that replays the kept regression inputs.
#pragma once

#include "icons/ico_file.h"
#include "icons/icon_set.h"
#include "icons/module_resources.h"
#include "icons/pe_resources.h"

#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

// Icon file bytes through the parser; whatever it accepts must survive a write and a re-read image for image.
inline void ExerciseIconFile(std::span<const uint8_t> bytes) {
    IconSetPtr set = ParseIconFile(bytes);
    if (!set)
        return;
    for (uint32_t i = 0; i < set->count; ++i) {
        FixImagePointers(&set->images[i]);
        ColorText(set->images[i].bitDepth);
    }
    const std::vector<uint8_t> written = SerializeIconFile(set.get());
    IconSetPtr reread = ParseIconFile(written);
    if (!reread || reread->count != set->count)
        std::abort();
    for (uint32_t i = 0; i < set->count; ++i) {
        const IconImageInfo& a = set->images[i];
        const IconImageInfo& b = reread->images[i];
        if (a.width != b.width || a.height != b.height || a.bitDepth != b.bitDepth || a.byteCount != b.byteCount) {
            std::abort();
        }
    }
}

// Module bytes through the portable PE reader: icon images by name, then every group icon with its images.
inline void ExercisePeModule(std::span<const uint8_t> bytes) {
    const PeResourceReader reader(bytes);
    if (!reader.valid())
        return;
    std::vector<ResourceName> iconNames;
    if (reader.EnumNames(kResourceTypeIcon, iconNames)) {
        for (const ResourceName& name : iconNames) {
            std::span<const uint8_t> found;
            if (reader.Find(kResourceTypeIcon, name, found))
                IsSoundImageBlock(found);
            reader.FindLanguage(kResourceTypeIcon, name, kDefaultUserLanguage, found);
        }
    }

    std::unique_ptr<ModuleResources> module = OpenPeModuleBytes(std::vector<uint8_t>(bytes.begin(), bytes.end()));
    if (!module)
        return;
    std::vector<ResourceName> groups;
    if (!module->EnumGroupIconNames(groups))
        return;
    for (const ResourceName& name : groups) {
        IconSetPtr set = ReadIconGroup(*module, "fuzz.dll", name);
        if (!set)
            continue;
        for (uint32_t i = 0; i < set->count; ++i)
            FixImagePointers(&set->images[i]);
    }
}

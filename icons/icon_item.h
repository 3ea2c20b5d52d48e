// What a loader hands to the icon grid for one cached image, and the sink that receives it.
#pragma once

#include "icons/resource_name.h"

#include <cstdint>
#include <string>

struct IconItem {
    uint32_t tempNumber = 0;  // number of the item's temporary icon file
    std::string sourcePath;   // the icon file or module the image came from
    uint32_t imageIndex = 0;  // position of the image inside its source set (file or group)
    bool hasResource = false; // false for images from icon files (resource name 0)
    ResourceName resource;    // the group-icon name when hasResource
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t bitDepth = 0;
};

// Receives items in order; the icon grid is one, a recording stand-in is another.
class IconSink {
public:
    virtual ~IconSink() = default;
    // Appends one item and returns its position.
    virtual uint32_t AddIcon(const IconItem& item) = 0;
};

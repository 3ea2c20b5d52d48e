// The text that names one icon image by where it came from, shared by the icon grid's status report and the
// search library's status texts.
#pragma once

#include "icons/resource_name.h"

#include <cstdint>
#include <string>

// "%s@%d" (source path, image index) for an image of an icon file, told by the path's extension (the text after
// its last '.') being "ico" in any case; otherwise "%s@%s@%u" (source path, group label "Icon [%s]" or
// "Icon [%d]", image index), where no resource name is the id 0.
std::string IconIdentityText(const std::string& sourcePath, const ResourceName* resource, uint32_t imageIndex);

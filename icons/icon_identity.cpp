// The identity text of an icon image.
#include "icons/icon_identity.h"

#include "icons/source_types.h"

std::string IconIdentityText(const std::string& sourcePath, const ResourceName* resource, uint32_t imageIndex) {
    // An icon file has no groups, so its text is only path and index: image 3 gives the source
    // path followed by "@3".
    if (IsIconFileExtension(PathExtension(sourcePath)))
        return sourcePath + "@" + std::to_string(static_cast<int>(imageIndex));
    // A missing resource name takes the label of id 0.
    const std::string label = resource != nullptr ? resource->GroupLabel() : ResourceName::Id(0).GroupLabel();
    return sourcePath + "@" + label + "@" + std::to_string(imageIndex);
}

// Access to the icon resources of an executable module (.exe, .dll, .ocx, .scr).
// Both builds read the file mapped read-only with our own bounds-checked PE reader. On Windows the module can also
// be loaded as a data file and read with the system's resource functions; both give the same names in the same
// order and the same bytes (the Windows tests compare them), the reader in about half the time.
#pragma once

#include "icons/icon_set.h"
#include "icons/resource_name.h"

#include <memory>
#include <span>
#include <vector>

inline constexpr uint16_t kResourceTypeIcon = 3;       // RT_ICON
inline constexpr uint16_t kResourceTypeGroupIcon = 14; // RT_GROUP_ICON

class ModuleResources {
public:
    virtual ~ModuleResources() = default;

    // Opens a module; none when it cannot be read or is not a PE image.
    static std::unique_ptr<ModuleResources> Open(const char* path);

    // The RT_GROUP_ICON names in enumeration order (named entries first, then ids ascending). False when the
    // module has no group icons.
    virtual bool EnumGroupIconNames(std::vector<ResourceName>& names) = 0;

    // The bytes of resource (type, name) with the default language choice; valid while this object lives.
    // False when there is no such resource or its bytes do not lie inside the module.
    virtual bool FindResourceBytes(uint16_t type, const ResourceName& name, std::span<const uint8_t>& bytes) = 0;

    // The size of the module's file; 0 when unknown.
    virtual uint64_t SourceBytes() const { return 0; }
};

#ifdef _WIN32
// The module loaded as a data file (LoadLibraryExA) and read with the system's resource functions; none when the
// system refuses it.
std::unique_ptr<ModuleResources> OpenModuleWithSystemLoader(const char* path);
#endif

// Reads one group icon of a module: every image named by the group, in group order. None when the module cannot
// be loaded, the group is missing or malformed, an image it names is missing, or an image block is unsound.
IconSetPtr ReadIconGroup(const char* modulePath, const ResourceName& name);
IconSetPtr ReadIconGroup(ModuleResources& module, const char* modulePath, const ResourceName& name);

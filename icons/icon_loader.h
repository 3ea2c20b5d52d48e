// The loader state a host view owns: loads icon files and the group icons of modules, caches each image as a
// temporary icon file and hands one item per image to an icon sink (the icon grid).
#pragma once

#include "icons/icon_item.h"
#include "icons/icon_set.h"
#include "icons/resource_name.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class ModuleResources;

// Decides whether an image is cached and shown; an empty test accepts every image.
using ImageTest = std::function<bool(uint32_t width, uint32_t height, uint32_t bitDepth)>;

// How a host wants its sources loaded. The defaults try any path, keep no labels and take every image.
struct LoaderOptions {
    // LoadModuleIcons refuses, before touching any state, a path whose extension (the text after its last '.') is
    // not one of the five source extensions.
    bool checkModuleExtension = false;
    // CollectGroupNames also keeps a label ("Icon [%d]" / "Icon [%s]", at most 255 characters) per group.
    bool keepGroupLabels = false;
    // Asked for each image before it is cached; a refused image gets no file, no item and no number.
    ImageTest imageTest;
};

inline constexpr size_t kMaxGroupLabel = 255;

// The loader's timed phases: reading and parsing (module open, group enumeration, icon files, groups) and
// writing cached images. An optional hook hears each one begin and end; phases never nest.
enum class LoaderPhase { Extract, CacheWrite };
using PhaseHook = std::function<void(LoaderPhase phase, bool begin)>;

class IconLoader {
public:
    explicit IconLoader(IconSink* sink, LoaderOptions options = {});
    IconLoader(const IconLoader&) = delete;
    IconLoader& operator=(const IconLoader&) = delete;

    // Reads an icon file, replacing the previous icon-file set, and caches every image the image test accepts.
    // False, with nothing added, when the file cannot be read.
    bool LoadIcoFile(const char* path);

    // Opens a module and loads each of its group icons in enumeration order. False when the extension is refused
    // (with the extension check), the module cannot be opened, or it has no group icons. A group that fails to
    // load is skipped.
    bool LoadModuleIcons(const char* path);

    // Loads one group icon of the current module, replacing the previous group set. False when it cannot be read.
    bool LoadIconGroup(const ResourceName& name);
    // The same from the module at modulePath, which becomes the current module (no extension check).
    bool LoadIconGroup(const char* modulePath, const ResourceName& name);

    // Fills the group names (and, when kept, their labels) from an open module. False when enumeration fails.
    bool CollectGroupNames(ModuleResources& module);
    void FreeGroupNames();

    // Deletes the temporary files 0 .. counter-1 (the host empties its grid first), optionally the folders, and
    // restarts numbering at 0.
    void ClearCache(bool removeFolder);

    const LoaderOptions& Options() const { return options_; }
    IconSink* Sink() const { return sink_; }
    void SetSink(IconSink* sink) { sink_ = sink; }
    void SetImageTest(ImageTest imageTest) { options_.imageTest = std::move(imageTest); }
    // An observer of the phases (a benchmark's timer); empty -> none.
    void SetPhaseHook(PhaseHook hook) { phaseHook_ = std::move(hook); }

    const std::vector<ResourceName>& GroupNames() const { return groupNames_; }
    const std::vector<std::string>& GroupLabels() const { return groupLabels_; }
    uint32_t TempCounter() const { return tempCounter_; }
    const std::string& ModulePath() const { return modulePath_; }
    const std::string& IcoPath() const { return icoPath_; }
    const IconSet* GroupSet() const { return groupSet_.get(); }
    const IconSet* IcoSet() const { return icoSet_.get(); }

    // The process whose temporary folder is used; tests stand in for other processes with it.
    uint32_t ProcessId() const { return processId_; }
    void SetProcessIdForTesting(uint32_t processId) { processId_ = processId; }

private:
    bool LoadGroup(ModuleResources* module, const ResourceName& name);
    void CacheImages(const IconSet& set, const std::string& sourcePath, const ResourceName* resource);
    bool Accepts(const IconImageInfo& image) const;

    IconSink* sink_;
    LoaderOptions options_;
    PhaseHook phaseHook_;
    IconSetPtr groupSet_;
    IconSetPtr icoSet_;
    std::string modulePath_;
    std::string icoPath_;
    uint32_t tempCounter_ = 0;
    std::vector<ResourceName> groupNames_;
    std::vector<std::string> groupLabels_;
    uint32_t processId_;
};

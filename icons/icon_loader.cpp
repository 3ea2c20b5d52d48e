// Loading icon files and module group icons into the temporary icon cache and an icon sink.
#include "icons/icon_loader.h"

#include "icons/ico_file.h"
#include "icons/module_resources.h"
#include "icons/source_types.h"
#include "icons/temp_cache.h"
#include "icons/temp_path.h"

#include <algorithm>

namespace {

// Tells the hook, if any, that a phase begins now and ends with the scope.
class PhaseScope {
public:
    // The hook is held by reference, so it must outlive the scope; an empty hook makes both calls
    // no-ops.
    PhaseScope(const PhaseHook& hook, LoaderPhase phase) : hook_(hook), phase_(phase) {
        if (hook_)
            hook_(phase_, true);
    }
    ~PhaseScope() {
        if (hook_)
            hook_(phase_, false);
    }
    // Copying is deleted so each begin is paired with one end.
    PhaseScope(const PhaseScope&) = delete;
    PhaseScope& operator=(const PhaseScope&) = delete;

private:
    const PhaseHook& hook_;
    LoaderPhase phase_;
};

} // namespace

// The process id is read once; every temporary file name is built from it and the counter.
IconLoader::IconLoader(IconSink* sink, LoaderOptions options)
    : sink_(sink), options_(std::move(options)), processId_(CurrentProcessId()) {}

// Path and previous set are replaced before reading, so a failed read leaves icoPath_ set and
// icoSet_ empty.
bool IconLoader::LoadIcoFile(const char* path) {
    icoPath_ = path != nullptr ? path : "";
    icoSet_.reset();
    IconSetPtr set;
    {
        // The inner block ends the Extract phase before caching starts, keeping the phases from
        // nesting.
        const PhaseScope extracting(phaseHook_, LoaderPhase::Extract);
        set = ReadIconFile(icoPath_.c_str());
    }
    if (!set)
        return false;
    icoSet_ = std::move(set);
    // A null resource marks the items as coming from an icon file.
    CacheImages(*icoSet_, icoPath_, nullptr);
    return true;
}

bool IconLoader::LoadModuleIcons(const char* path) {
    const std::string modulePath = path != nullptr ? path : "";
    if (options_.checkModuleExtension && !IsSourceExtension(PathExtension(modulePath)))
        return false;
    modulePath_ = modulePath;
    FreeGroupNames();
    std::unique_ptr<ModuleResources> module;
    bool collected = false;
    {
        const PhaseScope extracting(phaseHook_, LoaderPhase::Extract);
        module = ModuleResources::Open(modulePath_.c_str());
        // Enumeration runs only when the module opened.
        collected = module && CollectGroupNames(*module);
    }
    if (!module)
        return false;
    // Clears whatever a failed enumeration left half filled.
    if (!collected) {
        FreeGroupNames();
        return false;
    }
    if (groupNames_.empty())
        return false;
    // Group failures are ignored, and the open module is reused instead of reopened per group;
    // groupSet_ ends holding only the last group, or nothing if that one failed.
    for (const ResourceName& name : groupNames_)
        (void)LoadGroup(module.get(), name);
    return true;
}

// Reopens the current modulePath_ through the path overload of ReadIconGroup.
bool IconLoader::LoadIconGroup(const ResourceName& name) {
    return LoadGroup(nullptr, name);
}

bool IconLoader::LoadIconGroup(const char* modulePath, const ResourceName& name) {
    // The module path changes even when the load fails.
    modulePath_ = modulePath != nullptr ? modulePath : "";
    return LoadGroup(nullptr, name);
}

bool IconLoader::CollectGroupNames(ModuleResources& module) {
    FreeGroupNames();
    if (!module.EnumGroupIconNames(groupNames_))
        return false;
    if (options_.keepGroupLabels) {
        groupLabels_.reserve(groupNames_.size());
        for (const ResourceName& name : groupNames_) {
            std::string label = name.GroupLabel();
            // Labels are cut to kMaxGroupLabel (255) characters.
            if (label.size() > kMaxGroupLabel)
                label.resize(kMaxGroupLabel);
            groupLabels_.push_back(std::move(label));
        }
    }
    return true;
}

void IconLoader::FreeGroupNames() {
    groupNames_.clear();
    groupLabels_.clear();
}

void IconLoader::ClearCache(bool removeFolder) {
    ::ClearCache(processId_, tempCounter_, removeFolder);
    // Reset after deleting, since the deletion needs the count of files written.
    tempCounter_ = 0;
}

bool IconLoader::LoadGroup(ModuleResources* module, const ResourceName& name) {
    // Cleared first, so a failure leaves no stale group.
    groupSet_.reset();
    IconSetPtr set;
    {
        const PhaseScope extracting(phaseHook_, LoaderPhase::Extract);
        set = module != nullptr ? ReadIconGroup(*module, modulePath_.c_str(), name)
                                : ReadIconGroup(modulePath_.c_str(), name);
    }
    if (!set)
        return false;
    groupSet_ = std::move(set);
    CacheImages(*groupSet_, modulePath_, &name);
    return true;
}

void IconLoader::CacheImages(const IconSet& set, const std::string& sourcePath, const ResourceName* resource) {
    // Clamped so a count larger than the image vector cannot index past it.
    const uint32_t count = std::min<uint32_t>(set.count, static_cast<uint32_t>(set.images.size()));
    for (uint32_t i = 0; i < count; ++i) {
        const IconImageInfo& image = set.images[i];
        // A refused image takes no number: with counter 5 and image 1 of three refused, images 0
        // and 2 get files 5 and 6.
        if (!Accepts(image))
            continue;
        {
            const PhaseScope caching(phaseHook_, LoaderPhase::CacheWrite);
            const std::string tempPath = GetTempIconPath(processId_, tempCounter_);
            WriteTempIcon(&set, i, tempPath.c_str());
        }
        IconItem item;
        item.tempNumber = tempCounter_;
        item.sourcePath = sourcePath;
        item.imageIndex = i;
        item.hasResource = resource != nullptr;
        if (resource != nullptr)
            item.resource = *resource;
        item.width = image.width;
        item.height = image.height;
        item.bitDepth = image.bitDepth;
        // The counter still advances without a sink, keeping numbers aligned with written files.
        if (sink_ != nullptr)
            (void)sink_->AddIcon(item);
        ++tempCounter_;
    }
}

bool IconLoader::Accepts(const IconImageInfo& image) const {
    // An empty test accepts every image.
    return !options_.imageTest || options_.imageTest(image.width, image.height, image.bitDepth);
}

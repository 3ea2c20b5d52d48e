// The temporary icon cache: folder names, one-image icon files, and their removal.
#include "icons/temp_cache.h"

#include "icons/ico_file.h"
#include "icons/temp_path.h"

namespace {

constexpr const char* kTempFolderName = "KestrinTemp";

std::string OwnFolderName(uint32_t processId) {
    return GetTempIconParentFolder() + std::to_string(processId) + kTempPathSeparator;
}

std::string IconFileName(const std::string& folder, uint32_t n) {
    return folder + std::to_string(n) + ".ico";
}

} // namespace

std::string GetTempIconParentFolder() {
    return UserTempFolder() + kTempFolderName + kTempPathSeparator;
}

std::string GetTempIconFolder() {
    return GetTempIconFolder(CurrentProcessId());
}

std::string GetTempIconFolder(uint32_t processId) {
    MakeFolder(GetTempIconParentFolder());
    const std::string folder = OwnFolderName(processId);
    MakeFolder(folder);
    return folder;
}

std::string GetTempIconPath(uint32_t n) {
    return GetTempIconPath(CurrentProcessId(), n);
}

std::string GetTempIconPath(uint32_t processId, uint32_t n) {
    return IconFileName(GetTempIconFolder(processId), n);
}

void WriteTempIcon(const IconSet* set, uint32_t index, const char* path) {
    if (set == nullptr || path == nullptr || index >= set->count || index >= set->images.size())
        return;
    IconSetPtr single = AllocIconSet(1);
    if (!single || single->images.empty())
        return;
    single->changed = 1;
    SetIconPath(single->icoPath, path);
    single->modulePath[0] = '\0';
    single->count = 1;
    IconImageInfo& image = single->images[0];
    image.bits = AllocImageBits(set->images[index].byteCount);
    if (image.bits == nullptr)
        return;
    CopyIconImage(&image, set, index);
    (void)WriteIconFile(single.get(), path);
}

void ClearCache(uint32_t count, bool removeFolder) {
    ClearCache(CurrentProcessId(), count, removeFolder);
}

void ClearCache(uint32_t processId, uint32_t count, bool removeFolder) {
    const std::string folder = OwnFolderName(processId);
    for (uint32_t n = 0; n < count; ++n)
        (void)DeleteFileAt(IconFileName(folder, n));
    if (!removeFolder)
        return;
    (void)RemoveEmptyFolder(folder);
    // Fails while another process's folder is still inside: that process removes the parent when it leaves.
    (void)RemoveEmptyFolder(GetTempIconParentFolder());
}

// The temporary icon cache: folder names, one-image icon files, and their removal.
#include "icons/temp_cache.h"

#include "icons/dir_access.h"
#include "icons/ico_file.h"
#include "icons/temp_path.h"

#include <mutex>
#include <vector>

namespace {

constexpr const char* kTempFolderName = "KestrinTemp";
constexpr const char* kLockFileName = "owner.lock";

// The running process's own folder once made, with the lock file that marks it as in use.
struct OwnFolder {
    std::mutex lock;
    std::string path;
    LockHandle held = kNoLock;
};

OwnFolder& Own() {
    static OwnFolder own;
    return own;
}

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
    const std::string folder = OwnFolderName(processId);
    if (processId != CurrentProcessId()) {
        MakeFolder(GetTempIconParentFolder());
        MakeFolder(folder);
        return folder;
    }
    // The own folder is made, and its lock file taken, once for each temporary folder the process is given.
    OwnFolder& own = Own();
    std::lock_guard<std::mutex> guard(own.lock);
    if (own.path == folder && own.held != kNoLock)
        return folder;
    MakeFolder(GetTempIconParentFolder());
    MakeFolder(folder);
    if (own.held != kNoLock)
        ReleaseLockFile(own.held, own.path + kLockFileName);
    own.held = HoldLockFile(folder + kLockFileName);
    own.path = own.held != kNoLock ? folder : std::string();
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
    if (processId == CurrentProcessId()) {
        OwnFolder& own = Own();
        std::lock_guard<std::mutex> guard(own.lock);
        if (own.held != kNoLock && own.path == folder) {
            ReleaseLockFile(own.held, folder + kLockFileName);
            own.held = kNoLock;
            own.path.clear();
        }
    }
    (void)RemoveEmptyFolder(folder);
    // Fails while another process's folder is still inside: that process removes the parent when it leaves.
    (void)RemoveEmptyFolder(GetTempIconParentFolder());
}

namespace {

// Deletes everything below a folder, as far as it can, but the entry named `keep`.
void RemoveContents(const std::string& folder, const std::string& keep = {}) {
    std::vector<DirEntry> entries;
    std::string error;
    EnumerateDirectory(
        folder + kTempPathSeparator,
        [&entries, &keep](const DirEntry& entry) {
            if (entry.name != "." && entry.name != ".." && entry.name != keep)
                entries.push_back(entry);
            return true;
        },
        error);
    for (const DirEntry& entry : entries) {
        const std::string path = folder + kTempPathSeparator + entry.name;
        if (entry.kind == PathKind::Directory && !entry.isLink) {
            RemoveContents(path);
            (void)RemoveEmptyFolder(path);
        } else {
            (void)DeleteFileAt(path);
        }
    }
}

} // namespace

uint32_t RemoveAbandonedTempFolders() {
    const std::string parent = GetTempIconParentFolder();
    const std::string own = std::to_string(CurrentProcessId());
    std::vector<std::string> folders;
    std::string error;
    EnumerateDirectory(
        parent,
        [&](const DirEntry& entry) {
            if (entry.kind == PathKind::Directory && !entry.isLink && entry.name != "." && entry.name != ".." &&
                entry.name != own)
                folders.push_back(entry.name);
            return true;
        },
        error);
    uint32_t removed = 0;
    for (const std::string& name : folders) {
        // Only a lock file that nobody holds any more can be taken; a folder without one is left alone.
        const std::string folder = parent + name;
        const std::string lockPath = folder + kTempPathSeparator + kLockFileName;
        if (!TakeAbandonedLockFile(lockPath))
            continue;
        // Held by this process while its contents go: if it ends half-way, the next start finishes the work.
        const LockHandle held = HoldLockFile(lockPath);
        RemoveContents(folder, kLockFileName);
        ReleaseLockFile(held, lockPath);
        if (RemoveEmptyFolder(folder))
            ++removed;
    }
    return removed;
}

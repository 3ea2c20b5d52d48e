// The temporary icon cache: folder names, one-image icon files, and their removal.
#include "icons/temp_cache.h"

#include "icons/dir_access.h"
#include "icons/ico_file.h"
#include "icons/temp_path.h"

#include <mutex>
#include <thread>
#include <vector>

namespace {

constexpr const char* kTempFolderName = "KestrinTemp";
constexpr const char* kLockFileName = "owner.lock";

// Wine (and any system that looks a new name up case-insensitively) reads a whole folder to create a file in it:
// spread over folders of this many files, filling the cache costs time linear in its size.
// Under Wine each new file's name is looked up in its whole folder: 64 a folder created files about 1.6x faster
// than 256 (bench/README.md), and keeps the process folder itself small (one subfolder per 64 icons).
constexpr uint32_t kFilesPerFolder = 64;

// The running process's own folder once made, with the lock file that marks it as in use, and which of its
// subfolders are made.
struct OwnFolder {
    std::mutex lock;
    std::string path;
    LockHandle held = kNoLock;
    std::vector<bool> subfolders;
    // Subfolders renamed aside by a clearing and deleted by background threads; a folder's removal waits for them.
    std::vector<std::thread> deleters;
    uint32_t asideCount = 0;
};

// Never destroyed: deleters still running when the process ends are ended with it, and what they leave is
// removed by the next start (the folder's lock is then abandoned).
OwnFolder& Own() {
    static OwnFolder* own = new OwnFolder;
    return *own;
}

std::string OwnFolderName(uint32_t processId) {
    return GetTempIconParentFolder() + std::to_string(processId) + kTempPathSeparator;
}

std::string SubfolderName(const std::string& folder, uint32_t n) {
    return folder + std::to_string(n / kFilesPerFolder);
}

std::string IconFileName(const std::string& folder, uint32_t n) {
    return SubfolderName(folder, n) + kTempPathSeparator + std::to_string(n) + ".ico";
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
    own.subfolders.clear();
    return folder;
}

std::string GetTempIconPath(uint32_t n) {
    return GetTempIconPath(CurrentProcessId(), n);
}

std::string GetTempIconPath(uint32_t processId, uint32_t n) {
    const std::string folder = GetTempIconFolder(processId);
    const uint32_t sub = n / kFilesPerFolder;
    if (processId != CurrentProcessId()) {
        MakeFolder(SubfolderName(folder, n));
        return IconFileName(folder, n);
    }
    OwnFolder& own = Own();
    std::lock_guard<std::mutex> guard(own.lock);
    if (sub >= own.subfolders.size() || !own.subfolders[sub]) {
        MakeFolder(SubfolderName(folder, n));
        if (own.path == folder) {
            if (sub >= own.subfolders.size())
                own.subfolders.resize(sub + 1);
            own.subfolders[sub] = true;
        }
    }
    return IconFileName(folder, n);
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

namespace {

void RemoveContents(const std::string& folder, const std::string& keep = {});

// Removes the subfolders that are empty of a folder given with its trailing separator; the others stay as they are.
void RemoveEmptySubfolders(const std::string& folder) {
    std::vector<std::string> subfolders;
    std::string error;
    EnumerateDirectory(
        folder,
        [&subfolders](const DirEntry& entry) {
            if (entry.kind == PathKind::Directory && !entry.isLink && entry.name != "." && entry.name != "..")
                subfolders.push_back(entry.name);
            return true;
        },
        error);
    for (const std::string& name : subfolders)
        (void)RemoveEmptyFolder(folder + name);
}

// Renames the whole subfolders of the files 0 .. count-1 aside at once, for a background thread to delete; the
// number of the first file left to delete in place.
uint32_t ClearAside(const std::string& folder, uint32_t count) {
    OwnFolder& own = Own();
    std::lock_guard<std::mutex> guard(own.lock);
    if (own.path != folder)
        return 0;
    std::vector<std::string> aside;
    uint32_t sub = 0;
    for (; (sub + 1) * uint64_t{kFilesPerFolder} <= count; ++sub) {
        const std::string from = SubfolderName(folder, sub * kFilesPerFolder);
        const std::string to = folder + "~" + std::to_string(own.asideCount++);
        if (!RenamePath(from, to))
            break;
        aside.push_back(to);
    }
    if (!aside.empty()) {
        own.subfolders.clear();
        own.deleters.emplace_back([aside = std::move(aside)] {
            for (const std::string& path : aside) {
                RemoveContents(path);
                (void)RemoveEmptyFolder(path);
            }
        });
    }
    return sub * kFilesPerFolder;
}

void WaitForDeleters() {
    std::vector<std::thread> deleters;
    {
        OwnFolder& own = Own();
        std::lock_guard<std::mutex> guard(own.lock);
        deleters.swap(own.deleters);
    }
    for (std::thread& deleter : deleters)
        deleter.join();
}

} // namespace

void ClearCache(uint32_t count, bool removeFolder) {
    ClearCache(CurrentProcessId(), count, removeFolder);
}

void ClearCache(uint32_t processId, uint32_t count, bool removeFolder) {
    const std::string folder = OwnFolderName(processId);
    uint32_t first = 0;
    if (processId == CurrentProcessId() && !removeFolder)
        first = ClearAside(folder, count);
    if (processId == CurrentProcessId() && removeFolder)
        WaitForDeleters();
    for (uint32_t n = first; n < count; ++n) {
        (void)DeleteFileAt(IconFileName(folder, n));
        if (n % kFilesPerFolder == kFilesPerFolder - 1 || n == count - 1)
            (void)RemoveEmptyFolder(SubfolderName(folder, n));
    }
    if (processId == CurrentProcessId()) {
        OwnFolder& own = Own();
        std::lock_guard<std::mutex> guard(own.lock);
        if (own.path == folder)
            own.subfolders.clear();
    }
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
    // Subfolders left empty by an earlier clear of a smaller count go too; files beyond the count stay.
    RemoveEmptySubfolders(folder);
    (void)RemoveEmptyFolder(folder);
    // Fails while another process's folder is still inside: that process removes the parent when it leaves.
    (void)RemoveEmptyFolder(GetTempIconParentFolder());
}

namespace {

// Deletes everything below a folder, as far as it can, but the entry named `keep`.
void RemoveContents(const std::string& folder, const std::string& keep) {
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

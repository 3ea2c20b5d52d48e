// Native module resources: the file is mapped read-only and read with the portable PE reader.
#include "icons/module_resources.h"

#include "icons/pe_resources.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

// Only a non-empty regular file within kMaxModuleFileBytes is mapped; otherwise base stays
// MAP_FAILED and Open returns none.
std::unique_ptr<ModuleResources> ModuleResources::Open(const char* path) {
    if (path == nullptr)
        return nullptr;
    const int fd = open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return nullptr;
    struct stat info {};
    void* base = MAP_FAILED;
    size_t size = 0;
    if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0 &&
        static_cast<uint64_t>(info.st_size) <= kMaxModuleFileBytes) {
        size = static_cast<size_t>(info.st_size);
        base = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
    }
    // A mapping outlives its descriptor, so the file is closed here on every path.
    close(fd);
    if (base == MAP_FAILED)
        return nullptr;
    // Unmaps with the captured size once the last owner lets go, which happens at once if
    // OpenPeModule rejects the file.
    std::shared_ptr<const void> view(base, [size](const void* address) { munmap(const_cast<void*>(address), size); });
    return OpenPeModule({static_cast<const uint8_t*>(base), size}, std::move(view), size);
}

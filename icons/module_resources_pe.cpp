// Native module resources: the file is mapped read-only and read with the portable PE reader.
#include "icons/module_resources.h"

#include "icons/pe_resources.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr uint64_t kMaxModuleBytes = uint64_t{1} << 31;

class MappedModule final : public ModuleResources {
public:
    MappedModule(void* base, size_t size)
        : base_(base), size_(size), reader_({static_cast<const uint8_t*>(base), size}) {}
    ~MappedModule() override { munmap(base_, size_); }
    MappedModule(const MappedModule&) = delete;
    MappedModule& operator=(const MappedModule&) = delete;

    bool isImage() const { return reader_.isImage(); }

    bool EnumGroupIconNames(std::vector<ResourceName>& names) override {
        return reader_.EnumNames(kResourceTypeGroupIcon, names);
    }
    bool FindResourceBytes(uint16_t type, const ResourceName& name, std::span<const uint8_t>& bytes) override {
        return reader_.Find(type, name, bytes);
    }
    uint64_t SourceBytes() const override { return size_; }

private:
    void* base_;
    size_t size_;
    PeResourceReader reader_;
};

} // namespace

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
        static_cast<uint64_t>(info.st_size) <= kMaxModuleBytes) {
        size = static_cast<size_t>(info.st_size);
        base = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
    }
    close(fd);
    if (base == MAP_FAILED)
        return nullptr;
    auto module = std::make_unique<MappedModule>(base, size);
    if (!module->isImage())
        return nullptr;
    return module;
}

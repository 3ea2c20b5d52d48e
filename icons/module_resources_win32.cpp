// Windows module resources: the file mapped read-only and read with the portable PE reader (the fast path), and the
// module loaded as a data file and read with the system's resource functions (the reference the reader is checked
// against).
#include "icons/module_resources.h"

#include "icons/pe_resources.h"

#include <windows.h>

namespace {

// True when every byte of [data, data + size) lies in committed, readable memory.
bool IsReadableRange(const void* data, size_t size) {
    constexpr DWORD kReadable = PAGE_READONLY | PAGE_READWRITE | PAGE_WRITECOPY | PAGE_EXECUTE_READ |
                                PAGE_EXECUTE_READWRITE | PAGE_EXECUTE_WRITECOPY;
    auto address = reinterpret_cast<uintptr_t>(data);
    if (size > UINTPTR_MAX - address)
        return false;
    const uintptr_t end = address + size;
    while (address < end) {
        MEMORY_BASIC_INFORMATION info{};
        if (VirtualQuery(reinterpret_cast<const void*>(address), &info, sizeof(info)) != sizeof(info))
            return false;
        if (info.State != MEM_COMMIT || (info.Protect & kReadable) == 0 || (info.Protect & PAGE_GUARD) != 0) {
            return false;
        }
        const auto regionEnd = reinterpret_cast<uintptr_t>(info.BaseAddress) + info.RegionSize;
        if (regionEnd <= address)
            return false;
        address = regionEnd;
    }
    return true;
}

// A module loaded as a data file is the file mapped flat; its handle is the view's address with the low bit set.
bool IsDataFileModule(HMODULE module) {
    return (reinterpret_cast<ULONG_PTR>(module) & 1) != 0;
}

BOOL CALLBACK CollectName(HMODULE, LPCSTR, LPSTR name, LONG_PTR param) {
    auto* names = reinterpret_cast<std::vector<ResourceName>*>(param);
    if (IS_INTRESOURCE(name)) {
        names->push_back(ResourceName::Id(static_cast<uint16_t>(reinterpret_cast<ULONG_PTR>(name))));
    } else {
        names->push_back(ResourceName::Text(name));
    }
    return TRUE;
}

class DataFileModule final : public ModuleResources {
public:
    DataFileModule(HMODULE module, uint64_t fileSize) : module_(module), fileSize_(fileSize) {}
    ~DataFileModule() override { FreeLibrary(module_); }
    DataFileModule(const DataFileModule&) = delete;
    DataFileModule& operator=(const DataFileModule&) = delete;

    bool EnumGroupIconNames(std::vector<ResourceName>& names) override {
        names.clear();
        if (!EnumResourceNamesA(module_, MAKEINTRESOURCEA(kResourceTypeGroupIcon), CollectName,
                                reinterpret_cast<LONG_PTR>(&names))) {
            names.clear();
        }
        return !names.empty();
    }

    bool FindResourceBytes(uint16_t type, const ResourceName& name, std::span<const uint8_t>& bytes) override {
        LPCSTR resourceName = name.IsId() ? MAKEINTRESOURCEA(name.id()) : name.text().c_str();
        HRSRC resource = FindResourceA(module_, resourceName, MAKEINTRESOURCEA(type));
        if (resource == nullptr)
            return false;
        HGLOBAL loaded = LoadResource(module_, resource);
        const DWORD size = SizeofResource(module_, resource);
        const void* data = loaded != nullptr ? LockResource(loaded) : nullptr;
        if (data == nullptr || !IsReadableRange(data, size) || !InsideFile(data, size))
            return false;
        bytes = std::span<const uint8_t>(static_cast<const uint8_t*>(data), size);
        return true;
    }
    uint64_t SourceBytes() const override { return fileSize_; }

private:
    // The bytes a data-file module maps past the end of its file are zero fill, not resource bytes. (A module
    // already loaded as an image is mapped by sections and is checked by VirtualQuery alone.)
    bool InsideFile(const void* data, DWORD size) const {
        if (!IsDataFileModule(module_))
            return true;
        const auto base = reinterpret_cast<ULONG_PTR>(module_) & ~ULONG_PTR{3};
        const auto address = reinterpret_cast<ULONG_PTR>(data);
        return address >= base && address - base <= fileSize_ && size <= fileSize_ - (address - base);
    }

    HMODULE module_;
    uint64_t fileSize_;
};

} // namespace

std::unique_ptr<ModuleResources> OpenModuleWithSystemLoader(const char* path) {
    if (path == nullptr)
        return nullptr;
    WIN32_FILE_ATTRIBUTE_DATA attributes{};
    if (!GetFileAttributesExA(path, GetFileExInfoStandard, &attributes))
        return nullptr;
    const uint64_t fileSize = (uint64_t{attributes.nFileSizeHigh} << 32) | attributes.nFileSizeLow;
    HMODULE module = LoadLibraryExA(path, nullptr, LOAD_LIBRARY_AS_DATAFILE);
    if (module == nullptr)
        return nullptr;
    return std::make_unique<DataFileModule>(module, fileSize);
}

std::unique_ptr<ModuleResources> ModuleResources::Open(const char* path) {
    if (path == nullptr)
        return nullptr;
    // The sharing the loader uses for a data file: a file open for writing elsewhere is refused, and while the
    // mapping lives the file cannot be truncated under the view.
    HANDLE file = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return nullptr;
    LARGE_INTEGER size{};
    HANDLE mapping = nullptr;
    if (GetFileSizeEx(file, &size) && size.QuadPart > 0 &&
        static_cast<uint64_t>(size.QuadPart) <= kMaxModuleFileBytes) {
        mapping = CreateFileMappingA(file, nullptr, PAGE_READONLY, 0, 0, nullptr);
    }
    CloseHandle(file); // the mapping keeps the file open
    if (mapping == nullptr)
        return nullptr;
    const void* view = MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, 0);
    CloseHandle(mapping); // the view keeps the mapping
    if (view == nullptr)
        return nullptr;
    const auto bytes = static_cast<size_t>(size.QuadPart);
    std::shared_ptr<const void> keepAlive(view, [](const void* address) { UnmapViewOfFile(address); });
    return OpenPeModule({static_cast<const uint8_t*>(view), bytes}, std::move(keepAlive), bytes,
                        static_cast<uint16_t>(GetUserDefaultUILanguage()));
}

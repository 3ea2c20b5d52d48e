// Reading one group icon of a module: the RT_GROUP_ICON directory and the RT_ICON image blocks it names.
#include "icons/module_resources.h"

#include "base/byte_reader.h"

#include <cstring>

namespace {

constexpr size_t kGroupHeaderBytes = 6; // reserved, type, count
constexpr size_t kGroupEntryBytes = 14; // size, colours, reserved, planes, bit count, byte count, icon id
constexpr size_t kGroupEntryIdOffset = 12;

} // namespace

IconSetPtr ReadIconGroup(ModuleResources& module, const char* modulePath, const ResourceName& name) {
    std::span<const uint8_t> group;
    if (!module.FindResourceBytes(kResourceTypeGroupIcon, name, group))
        return nullptr;
    ByteReader reader(group);
    reader.Seek(4);
    const uint16_t count = reader.U16();
    if (!reader.ok() || count > (group.size() - kGroupHeaderBytes) / kGroupEntryBytes)
        return nullptr;

    IconSetPtr set = AllocIconSet(count);
    if (!set)
        return nullptr;
    SetIconPath(set->modulePath, modulePath != nullptr ? modulePath : "");
    // Group entries may name the same image many times; each gets its own copy.
    const uint64_t budget = SetByteBudget(module.SourceBytes());
    uint64_t copied = 0;
    for (uint32_t i = 0; i < count; ++i) {
        reader.Seek(kGroupHeaderBytes + i * kGroupEntryBytes + kGroupEntryIdOffset);
        const uint16_t iconId = reader.U16();
        std::span<const uint8_t> block;
        if (!reader.ok() || !module.FindResourceBytes(kResourceTypeIcon, ResourceName::Id(iconId), block)) {
            return nullptr;
        }
        copied += block.size();
        if (block.size() > kMaxImageBytes || copied > budget || !IsSoundImageBlock(block))
            return nullptr;
        IconImageInfo& image = set->images[i];
        image.bits = AllocImageBits(static_cast<uint32_t>(block.size()));
        if (image.bits == nullptr)
            return nullptr;
        image.byteCount = static_cast<uint32_t>(block.size());
        std::memcpy(image.bits, block.data(), block.size());
        FixImagePointers(&image);
    }
    return set;
}

IconSetPtr ReadIconGroup(const char* modulePath, const ResourceName& name) {
    std::unique_ptr<ModuleResources> module = ModuleResources::Open(modulePath);
    if (!module)
        return nullptr;
    return ReadIconGroup(*module, modulePath, name);
}

// Byte operations on item identifier lists.
#include "shell/pidl_bytes.h"

#include <cstring>

namespace pidl {

namespace {

const unsigned char* Bytes(const void* p) {
    return static_cast<const unsigned char*>(p);
}

// Copies `size` bytes of identifiers and appends the terminator.
void* CopyWithTerminator(Allocator& allocator, const void* from, size_t size) {
    // The terminator is written explicitly below, so the copy does not rely on the allocator
    // zero-filling. A null from with size 0 gives an empty list.
    auto* block = static_cast<unsigned char*>(allocator.Alloc(size + 2));
    if (!block)
        return nullptr;
    if (size)
        std::memcpy(block, from, size);
    block[size] = 0;
    block[size + 1] = 0;
    return block;
}

// The last identifier of a non-empty list; null for an empty one.
const void* LastItem(const void* list) {
    const void* last = nullptr;
    for (const void* item = list; ItemSize(item) != 0; item = Next(item))
        last = item;
    return last;
}

} // namespace

uint16_t ItemSize(const void* list) {
    if (!list)
        return 0;
    // Read byte by byte as little-endian, so the count is right whatever the host's byte order.
    return static_cast<uint16_t>(Bytes(list)[0] | (Bytes(list)[1] << 8));
}

const void* Next(const void* list) {
    const uint16_t size = ItemSize(list);
    if (size == 0)
        return nullptr;
    // At the terminator this gives null, and ItemSize(null) is 0, so the list walks stop either
    // way.
    return Bytes(list) + size;
}

size_t Count(const void* list) {
    size_t count = 0;
    for (const void* item = list; ItemSize(item) != 0; item = Next(item))
        ++count;
    return count;
}

size_t Size(const void* list) {
    if (!list)
        return 0;
    // Starts at 2 for the terminator. Example: identifiers of 20 and 14 bytes give 36.
    size_t size = 2;
    for (const void* item = list; ItemSize(item) != 0; item = Next(item))
        size += ItemSize(item);
    return size;
}

void* Copy(Allocator& allocator, const void* list) {
    if (!list)
        return nullptr;
    // Size minus 2 is the identifier bytes alone; CopyWithTerminator appends the terminator again.
    return CopyWithTerminator(allocator, list, Size(list) - 2);
}

void* CopyItem(Allocator& allocator, const void* list, int n) {
    if (!list || n < 0)
        return nullptr;
    if (ItemSize(list) == 0)
        return n == 0 ? CopyWithTerminator(allocator, nullptr, 0) : nullptr;
    const void* item = list;
    // With n = 0 or n = 1 the first identifier is kept. Example: n = 3 on a two-item list steps
    // once to the second, stops because nothing follows it, and copies the second.
    for (int i = 1; i < n && ItemSize(Next(item)) != 0; ++i)
        item = Next(item);
    return CopyWithTerminator(allocator, item, ItemSize(item));
}

void* CopyLast(Allocator& allocator, const void* list) {
    if (!list)
        return nullptr;
    const void* last = LastItem(list);
    // On an empty list last is null, so ItemSize gives 0 and the copy is an empty list.
    return CopyWithTerminator(allocator, last, ItemSize(last));
}

void* Concat(Allocator& allocator, const void* a, const void* b) {
    if (!a && !b)
        return nullptr;
    // A null side counts as 0 bytes, so the result is the other side with one terminator.
    const size_t sizeA = a ? Size(a) - 2 : 0;
    const size_t sizeB = b ? Size(b) - 2 : 0;
    auto* block = static_cast<unsigned char*>(allocator.Alloc(sizeA + sizeB + 2));
    if (!block)
        return nullptr;
    if (sizeA)
        std::memcpy(block, a, sizeA);
    if (sizeB)
        std::memcpy(block + sizeA, b, sizeB);
    block[sizeA + sizeB] = 0;
    block[sizeA + sizeB + 1] = 0;
    return block;
}

} // namespace pidl

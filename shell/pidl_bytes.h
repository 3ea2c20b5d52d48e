// Item identifier lists as plain bytes: each identifier starts with its 16-bit little-endian byte count (the count
// included), and a zero count of two bytes ends the list. Copies go through an allocator seam, so the shell's
// allocator serves the programs and a plain heap serves the tests.
#pragma once

#include <cstddef>
#include <cstdint>

namespace pidl {

// Allocates and frees the blocks of new lists. Alloc returns zero-filled memory or null.
class Allocator {
public:
    virtual void* Alloc(size_t size) = 0;
    virtual void Free(void* block) = 0;

protected:
    ~Allocator() = default;
};

// The byte count of the first identifier (0 at the terminator or for null).
uint16_t ItemSize(const void* list);
// The identifier after the first one; null for null or at the terminator.
const void* Next(const void* list);
// Number of identifiers; 0 for null.
size_t Count(const void* list);
// Total bytes including the 2-byte terminator; 0 for null.
size_t Size(const void* list);

// A full copy; null for null or when the allocation fails.
void* Copy(Allocator& allocator, const void* list);
// n = 0: the first identifier alone; n >= 1: the n-th identifier (1-based), or the last when the list is shorter.
// Null for n < 0 or an empty list, except that n = 0 on an empty list gives an empty list.
void* CopyItem(Allocator& allocator, const void* list, int n);
// The last identifier alone; null for null; an empty list gives an empty list.
void* CopyLast(Allocator& allocator, const void* list);
// a's identifiers followed by b's, always ended by the terminator. A null a gives a copy of b, a null b a copy of a;
// both null give null.
void* Concat(Allocator& allocator, const void* a, const void* b);

} // namespace pidl

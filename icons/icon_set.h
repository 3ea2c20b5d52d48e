// The in-memory icon model: one image (IconImageInfo) and a set of images with its source paths (IconSet).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

inline constexpr size_t kMaxIconPath = 260; // path fields hold 259 characters plus the terminator

// Hard limits on untrusted input: no image block, and no file we read, may be larger.
inline constexpr uint32_t kMaxImageBytes = 64u << 20;
inline constexpr uint32_t kMaxIconFileBytes = 256u << 20;

// The most image bytes one set read from a source of sourceBytes may copy. Directory entries may overlap, so the
// blocks of a set are bounded by a small multiple of the source's size, and never past the file limit; a source
// of unknown size (0) gets the file limit. A set over it is refused.
uint64_t SetByteBudget(uint64_t sourceBytes);

enum class ImageFormat : uint8_t { None, Bitmap, Png };

// One image. For a bitmap image `header` equals `bits` and the row pointers point into it; for a
// PNG-compressed image width, height and bit depth come from the PNG header and the three pointers stay null.
struct IconImageInfo {
    uint32_t width = 0;
    uint32_t height = 0;     // biHeight / 2: the header counts colour and mask rows together
    uint32_t bitDepth = 0;   // biPlanes x biBitCount, or PNG bits per sample x samples
    uint8_t* bits = nullptr; // owned: malloc'ed block of byteCount bytes
    uint32_t byteCount = 0;
    uint8_t* header = nullptr;
    uint8_t* colorRows = nullptr;
    uint8_t* maskRows = nullptr;
};

struct IconSet {
    int32_t changed = 0;
    char icoPath[kMaxIconPath] = {};
    char modulePath[kMaxIconPath] = {};
    uint32_t count = 0;
    std::vector<IconImageInfo> images; // `count` slots, in order
};

struct IconSetDeleter {
    void operator()(IconSet* set) const;
};
struct IconImageDeleter {
    void operator()(IconImageInfo* image) const;
};
using IconSetPtr = std::unique_ptr<IconSet, IconSetDeleter>;
using IconImagePtr = std::unique_ptr<IconImageInfo, IconImageDeleter>;

// Allocates a set of `count` empty slots (null bits), or none when the count is over the limit or memory runs out.
IconSetPtr AllocIconSet(uint32_t count);
// Allocates an owned bits block (zero-filled), or null.
uint8_t* AllocImageBits(uint32_t byteCount);
void FreeImageBits(uint8_t* bits);

// Releases each non-null bits block, then the set.
void FreeIconSet(IconSet* set);
void FreeIconImage(IconImageInfo* image);

// Copies a path into a fixed path field, truncating to 259 characters.
void SetIconPath(char (&field)[kMaxIconPath], const char* path);

// What an image block is and whether its layout lies inside the block.
ImageFormat DetectImageFormat(std::span<const uint8_t> block);
// True when the block is a sound bitmap image (a drawable bit count and compression; header, colour table, colour
// rows and mask rows inside it) or a sound PNG image (IHDR within PNG's limits, every chunk inside the block, and
// enough image data for the image it claims). Readers refuse blocks that fail this.
bool IsSoundImageBlock(std::span<const uint8_t> block);

// Derives width, height, bit depth, header, colour rows and mask rows from bits/byteCount. Pointers that would
// lie outside the block are left null. False only when no image is given.
bool FixImagePointers(IconImageInfo* image);

// Fills dest (whose bits block of at least source's byte count is already allocated) from set->images[index].
void CopyIconImage(IconImageInfo* dest, const IconSet* set, uint32_t index);

// Byte offset of image i in the file WriteIconFile produces: 6 + 16 n + byte counts of the images before i.
uint32_t IconFileOffset(const IconSet* set, uint32_t index);

// "2 Colors", "16 Colors", "256 Colors", "True Colors" (24 or 32), otherwise "".
const char* ColorText(uint32_t bitDepth);

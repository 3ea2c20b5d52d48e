// Reading and writing Windows icon (.ico) files: a 6-byte header, 16-byte directory entries, then image blocks.
#include "icons/ico_file.h"

#include "base/byte_reader.h"
#include "icons/file_io.h"

#include <cstring>
#include <new>

namespace {

constexpr uint32_t kFileHeaderBytes = 6;
constexpr uint32_t kDirectoryEntryBytes = 16;
constexpr uint32_t kMaxFileImages = 0xFFFF; // the count field is 16 bits
constexpr uint16_t kTypeIcon = 1;
constexpr size_t kBiSizeImageOffset = 20;
constexpr size_t kBitmapHeaderBytes = 40;

void PutU16(uint8_t* out, uint16_t value) {
    out[0] = static_cast<uint8_t>(value);
    out[1] = static_cast<uint8_t>(value >> 8);
}

void PutU32(uint8_t* out, uint32_t value) {
    for (int i = 0; i < 4; ++i)
        out[i] = static_cast<uint8_t>(value >> (8 * i));
}

uint16_t GetU16(const uint8_t* in) {
    return static_cast<uint16_t>(in[0] | (in[1] << 8));
}

// Directory entry fields for one image: planes and bit count from the bitmap header, or 1 and the PNG's depth.
struct EntryFields {
    uint16_t planes = 0;
    uint16_t bitCount = 0;
    uint8_t colorCount = 0;
};

EntryFields EntryFieldsOf(const IconImageInfo& image) {
    EntryFields fields;
    const std::span<const uint8_t> block(image.bits, image.byteCount);
    if (DetectImageFormat(block) == ImageFormat::Png) {
        fields.planes = 1;
        fields.bitCount = static_cast<uint16_t>(image.bitDepth);
        return fields;
    }
    if (image.byteCount >= 16) {
        fields.planes = GetU16(image.bits + 12);
        fields.bitCount = GetU16(image.bits + 14);
    }
    const uint32_t product = uint32_t{fields.planes} * fields.bitCount;
    fields.colorCount = product < 8 ? static_cast<uint8_t>(1u << product) : 0;
    return fields;
}

// Emits the file's bytes in order to `sink` (a callable taking a span and returning false on failure). Bitmap
// blocks go out with biSizeImage 0 through a patched copy of their header; the in-memory block is untouched.
// A set can be written when its count fits the file's count field, every block is present and every offset
// fits the directory's 32-bit field.
bool IsWritable(const IconSet* set) {
    if (set == nullptr || set->count > kMaxFileImages || set->count != set->images.size())
        return false;
    uint64_t total = kFileHeaderBytes + uint64_t{kDirectoryEntryBytes} * set->count;
    for (const IconImageInfo& image : set->images) {
        if (image.bits == nullptr && image.byteCount != 0)
            return false;
        total += image.byteCount;
    }
    return total <= UINT32_MAX;
}

template <typename Sink> bool EmitIconFile(const IconSet* set, Sink&& sink) {
    if (!IsWritable(set))
        return false;
    uint8_t header[kFileHeaderBytes];
    PutU16(header, 0);
    PutU16(header + 2, kTypeIcon);
    PutU16(header + 4, static_cast<uint16_t>(set->count));
    if (!sink(std::span<const uint8_t>(header)))
        return false;

    for (uint32_t i = 0; i < set->count; ++i) {
        const IconImageInfo& image = set->images[i];
        const EntryFields fields = EntryFieldsOf(image);
        uint8_t entry[kDirectoryEntryBytes];
        entry[0] = static_cast<uint8_t>(image.width); // 256 is stored as 0
        entry[1] = static_cast<uint8_t>(image.height);
        entry[2] = fields.colorCount;
        entry[3] = 0;
        PutU16(entry + 4, fields.planes);
        PutU16(entry + 6, fields.bitCount);
        PutU32(entry + 8, image.byteCount);
        PutU32(entry + 12, IconFileOffset(set, i));
        if (!sink(std::span<const uint8_t>(entry)))
            return false;
    }

    for (const IconImageInfo& image : set->images) {
        const std::span<const uint8_t> block(image.bits, image.byteCount);
        if (DetectImageFormat(block) == ImageFormat::Png || block.size() < kBitmapHeaderBytes) {
            if (!sink(block))
                return false;
            continue;
        }
        uint8_t patched[kBitmapHeaderBytes];
        std::memcpy(patched, block.data(), kBitmapHeaderBytes);
        PutU32(patched + kBiSizeImageOffset, 0);
        if (!sink(std::span<const uint8_t>(patched)) || !sink(block.subspan(kBitmapHeaderBytes)))
            return false;
    }
    return true;
}

} // namespace

IconSetPtr ParseIconFile(std::span<const uint8_t> bytes) {
    if (bytes.size() > kMaxIconFileBytes)
        return nullptr;
    ByteReader reader(bytes);
    const uint16_t reserved = reader.U16();
    const uint16_t type = reader.U16();
    const uint16_t count = reader.U16();
    if (!reader.ok() || reserved != 0 || type != kTypeIcon)
        return nullptr;
    if (count > reader.remaining() / kDirectoryEntryBytes)
        return nullptr;

    IconSetPtr set = AllocIconSet(count);
    if (!set)
        return nullptr;
    const uint64_t budget = SetByteBudget(bytes.size());
    uint64_t copied = 0;
    for (uint32_t i = 0; i < count; ++i) {
        reader.Skip(8); // width, height, colour count, reserved, planes, bit count: derived from the image instead
        const uint32_t byteCount = reader.U32();
        const uint32_t offset = reader.U32();
        if (!reader.ok())
            return nullptr;
        if (offset > bytes.size() || byteCount > bytes.size() - offset || byteCount > kMaxImageBytes)
            return nullptr;
        // Overlapping entries would each get a copy of the same bytes.
        copied += byteCount;
        if (copied > budget)
            return nullptr;
        const auto block = bytes.subspan(offset, byteCount);
        if (!IsSoundImageBlock(block))
            return nullptr;

        IconImageInfo& image = set->images[i];
        image.bits = AllocImageBits(byteCount);
        if (image.bits == nullptr)
            return nullptr;
        std::memcpy(image.bits, block.data(), byteCount);
        image.byteCount = byteCount;
        FixImagePointers(&image);
    }
    return set;
}

IconSetPtr ReadIconFile(const char* path) {
    std::vector<uint8_t> bytes;
    if (!ReadWholeFileExclusive(path, kMaxIconFileBytes, bytes))
        return nullptr;
    IconSetPtr set = ParseIconFile(bytes);
    if (!set)
        return nullptr;
    SetIconPath(set->icoPath, path);
    SetIconPath(set->modulePath, "");
    return set;
}

std::vector<uint8_t> SerializeIconFile(const IconSet* set) {
    std::vector<uint8_t> out;
    try {
        const bool ok = EmitIconFile(set, [&out](std::span<const uint8_t> bytes) {
            out.insert(out.end(), bytes.begin(), bytes.end());
            return true;
        });
        if (!ok)
            out.clear();
    } catch (const std::bad_alloc&) {
        out.clear();
    }
    return out;
}

bool WriteIconFile(const IconSet* set, const char* path) {
    if (!IsWritable(set))
        return false;
    // One write of the whole file: each write is a system call, and under Wine a server round trip as well.
    const std::vector<uint8_t> bytes = SerializeIconFile(set);
    if (bytes.empty())
        return false;
    FileWriter writer;
    if (!writer.Open(path))
        return false;
    const bool written = writer.WriteExact(bytes);
    const bool closed = writer.Close();
    return written && closed;
}

IconImagePtr ReadIconFileImage(const char* path, uint32_t index) {
    IconSetPtr set = ReadIconFile(path);
    if (!set || index >= set->count)
        return nullptr;
    const IconImageInfo& source = set->images[index];
    IconImagePtr image(new (std::nothrow) IconImageInfo);
    if (!image)
        return nullptr;
    image->bits = AllocImageBits(source.byteCount);
    if (image->bits == nullptr)
        return nullptr;
    if (source.byteCount > 0)
        std::memcpy(image->bits, source.bits, source.byteCount);
    image->byteCount = source.byteCount;
    set.reset();
    FixImagePointers(image.get());
    return image;
}
